// One run of the console's window memory in a process of its own, for the
// tests of what a next run finds. Opens a window "frmSample" for the
// administrator given, then
//   windowmemory_child ADMIN x,y,width,height   moves and sizes it so and closes it;
//   windowmemory_child ADMIN                    prints where it opened and closes it.
#include "qb/WindowMemory.h"

#include <QApplication>
#include <QStringList>
#include <QWidget>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() < 2)
        return 2;
    const QString administrator = arguments[1];
    QWidget window(nullptr, Qt::Window);
    window.setObjectName(QStringLiteral("frmSample"));
    qb::RememberWindow(window, [administrator] { return administrator; });
    window.resize(500, 400);
    window.show();
    if (arguments.size() > 2) {
        const QStringList place = arguments[2].split(QLatin1Char(','));
        if (place.size() != 4)
            return 2;
        window.move(place[0].toInt(), place[1].toInt());
        window.resize(place[2].toInt(), place[3].toInt());
    } else {
        std::printf("%d,%d,%d,%d\n", window.x(), window.y(), window.width(), window.height());
    }
    window.close();
    return 0;
}
