// The bare side of the start-up benchmark: a minimal Qt program, linking Qt
// alone, that shows a dialog with a label and a button and says "ready" once
// the dialog has been painted.
#include "FirstPaint.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The offscreen platform warns of the dialog's size hints; nothing to report.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    bench::FirstPaint watch("QDialog");
    app.installEventFilter(&watch);
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("User")));
    layout->addWidget(new QPushButton(QStringLiteral("OK")));
    dialog.show();
    bench::reportWhenPainted(watch);
}
