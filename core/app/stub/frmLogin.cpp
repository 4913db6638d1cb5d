/*
 * Builds the login dialog, the version above a title, and hands out one shared instance.
 */
#include "qb/frmLogin.h"

#include "qb/Global.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace qb {

frmLogin::frmLogin(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Quellborne Admin"));
    lblVersion = new QLabel(sAppVersion, this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    auto* title = new QLabel(QStringLiteral("Quellborne Admin Login"), this);
    auto* rows = new QVBoxLayout(this);
    rows->addWidget(lblVersion);
    rows->addWidget(title);
}

frmLogin& LoginWindow()
{
    // QPointer turns null once the window is deleted, so the next call builds a new one instead of
    // returning a dangling reference.
    static QPointer<frmLogin> window;
    if (!window)
        window = new frmLogin;
    return *window;
}

} // namespace qb
