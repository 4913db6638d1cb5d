#include "qb/QtDialogs.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QuellborneAdmin"));
    qb::InstallQtDialogs();
    return 0;
}
