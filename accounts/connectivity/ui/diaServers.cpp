/*
 * Dialog that adds a server address or edits an existing one, depending on whether serverItem is
 * set when renderForm fills the boxes. When adding, choosing a name fills in the default port and
 * SSL state and starts a read of the common address, which arrives later. OK only checks the
 * entries and accepts; it writes nothing to the database. Cancelling or closing drops serverItem
 * and availableServers.
 */
#include "qb/diaServers.h"

#include "qb/Access.h"
#include "qb/ConnectivityOperations.h"
#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/ServerTypeKeys.h"
#include "qb/ServerTypes.h"
#include "qb/Session.h"
#include "qb/TextHelpers.h"
#include "qb/VbRuntime.h"
#include "qb/WindowWork.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qb {

namespace {

// Defaults for one server key, kept as text because they go straight into the port box and the
// lookup tables. The SSL variant of a server is a key of its own: "News" has port 6010 with "0",
// "News|SSL" the same port with "1".
struct ServerDefault {
    const char* key;
    const char* port;
    const char* ssl;
};

// In the order the dialog has always built them.
constexpr ServerDefault kServerDefaults[] = {
    {"Admin", "11103", "0"},
    {"Broadcast", "13183", "0"},
    {"FYI", "11112", "0"},
    {"FYIHistory", "11000", "0"},
    {"Indexes", "11110", "0"},
    {"Latency", "5555", "0"},
    {"News", "6010", "0"},
    {"RandF", "11001", "0"},
    {"TG", "35012", "0"},
    {"TickerAlert", "11200", "0"},
    {"Tid", "35011", "0"},
    {"HistChart", "11167", "0"},
    {"Order", "11141", "0"},
    {"Quote", "11122", "0"},
    {"Scanner", "11124", "0"},
    {"Market", "11124", "0"},
    {"HistChart|SSL", "11167", "1"},
    {"News|SSL", "6010", "1"},
    {"Order|SSL", "11141", "1"},
    {"PortfolioMargin|SSL", "11110", "1"},
    {"Quote|SSL", "11122", "1"},
    {"RandF|SSL", "11001", "1"},
    {"Scanner|SSL", "11124", "1"},
    {"TickerAlert|SSL", "11200", "1"},
};

// A click toggles between checked and unchecked; grey is set by the dialog only.
class TwoWayCheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    // Setting a QCheckBox to grey switches it to three states, after which the stock click would
    // step through grey as well. Here a grey or unchecked box becomes checked, and a checked one
    // unchecked.
    void nextCheckState() override {
        setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
};

} // namespace

// Builds the widgets and the default tables but leaves the boxes blank; renderForm has to run once
// the caller's data is set.
diaServers::diaServers(Session& session, QWidget* parent)
    : QDialog(parent), session_(session), work_(new WindowWork(this)) {
    setObjectName(QStringLiteral("diaServers"));
    setWindowTitle(QStringLiteral("Server Address Change"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    QFont bold(QStringLiteral("MS Sans Serif"));
    bold.setPointSizeF(9.75);
    bold.setBold(true);
    setFont(bold);
    // Comes to 320 by 174 pixels.
    resize(4800 / 15, 2610 / 15);

    cboServerName = new QComboBox(this);
    cboServerName->setObjectName(QStringLiteral("cboServerName"));
    cboServerName->setEditable(false);
    QFont boxes(QStringLiteral("MS Sans Serif"));
    boxes.setPointSizeF(8.25);
    txtIPAddr = new QLineEdit(this);
    txtIPAddr->setObjectName(QStringLiteral("txtIPAddr"));
    txtIPAddr->setFont(boxes);
    txtPort = new QLineEdit(this);
    txtPort->setObjectName(QStringLiteral("txtPort"));
    txtPort->setFont(boxes);
    chkSSL = new TwoWayCheckBox(this);
    chkSSL->setObjectName(QStringLiteral("chkSSL"));
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    // Buttons in a dialog are auto-default and would take over Enter while focused, so Cancel
    // could answer it.
    for (QPushButton* b : {OKButton, CancelButton})
        b->setAutoDefault(false);
    OKButton->setDefault(true); // Enter presses OK, wherever the focus is

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Server Name:"), cboServerName);
    fields->addRow(QStringLiteral("IP Address:"), txtIPAddr);
    fields->addRow(QStringLiteral("Port:"), txtPort);
    fields->addRow(QStringLiteral("SSL Support"), chkSSL);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(OKButton);
    buttons->addStretch();
    buttons->addWidget(CancelButton);
    auto* rows = new QVBoxLayout(this);
    rows->addLayout(fields);
    rows->addLayout(buttons);

    for (const ServerDefault& entry : kServerDefaults) {
        dictDefaultPorts.insert(QString::fromLatin1(entry.key), QString::fromLatin1(entry.port));
        dictDefaultSSL.insert(QString::fromLatin1(entry.key), QString::fromLatin1(entry.ssl));
    }

    // activated fires on the user's choice only, so the setCurrentIndex calls in renderForm start
    // no address read.
    connect(cboServerName, &QComboBox::activated, this, &diaServers::ServerNameClick);
    connect(OKButton, &QPushButton::clicked, this, [this] { OKClick(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { reject(); });
}

void diaServers::renderForm() {
    cboServerName->clear();
    txtIPAddr->clear();
    txtPort->clear();
    chkSSL->setCheckState(Qt::Unchecked);
    if (!serverItem) {
        // Keys in availableServers are the ones left out of the list; when it is unset, every
        // server type is offered.
        const QStringList taken = availableServers.value_or(QStringList());
        for (const QString& key : ServerTypeKeys())
            if (!taken.contains(key))
                cboServerName->addItem(TranslateServerType(key));
        // Adding the first item to an empty combo box selects it. Clearing the selection makes the
        // user choose, and OKClick refuses until then.
        cboServerName->setCurrentIndex(-1);
        return;
    }
    cboServerName->addItem(serverItem->name);
    cboServerName->setCurrentIndex(0);
    txtIPAddr->setText(serverItem->ip);
    txtPort->setText(serverItem->port);
    if (serverItem->ssl == QLatin1String("Yes"))
        chkSSL->setCheckState(Qt::Checked);
    // Comes after the SSL test on purpose of order: an entry without an address shows grey even
    // when its ssl is "Yes".
    if (txtIPAddr->text().isEmpty())
        chkSSL->setCheckState(Qt::PartiallyChecked);
}

void diaServers::ServerNameClick(int index) {
    // An edited server keeps its name and loaded values, and choosing the same name again does not
    // overwrite what was typed since.
    if (serverItem || index == lastIndex_)
        return;
    lastIndex_ = index;
    // The list holds translated names while the default tables use keys, so the shown text is
    // translated back first.
    const QString key = TranslateServerType(cboServerName->itemText(index));
    // Emptied at once so that the previous server's address does not stand beside the new name
    // while the read runs, or after it fails.
    txtIPAddr->clear();
    // A key without defaults yields an empty port here and an unchecked box below.
    txtPort->setText(dictDefaultPorts.value(key));
    chkSSL->setCheckState(dictDefaultSSL.value(key) == QLatin1String("1") ? Qt::Checked
                                                                          : Qt::Unchecked);
    GetCommonServerAddress(key);
}

void diaServers::GetCommonServerAddress(const QString& key) {
    // The address comes while the dialog stays open; a later choice replaces it.
    work_->startNamed(
        QStringLiteral("common address"), {txtIPAddr, OKButton},
        [access = Access::Of(session_), key] {
            // Works on its own copies of the access and the key and touches no widget; the box is
            // filled in the second function, from the finished outcome.
            return connectivity::ReadCommonServerAddress(access, key);
        },
        [this](const Outcome<QString>& address) {
            if (ShowIfNotDone(address))
                return;
            txtIPAddr->setText(address.value());
        });
}

// Checks name, address and port in that order. The first failure shows its message and returns
// with the dialog still open and the entries untouched.
void diaServers::OKClick() {
    auto refuse = [](const char* text) { MsgBox(QString::fromLatin1(text), vbOKOnly); };
    if (cboServerName->currentIndex() < 0 || cboServerName->currentText().isEmpty()) {
        refuse("The server name is not specified. Please select the server and try again");
        return;
    }
    if (!IsValidIP(txtIPAddr->text())) {
        refuse("The IP address you have entered is invalid. Please enter a valid IP address "
               "and try again");
        return;
    }
    const QString port = Trim(txtPort->text());
    if (port.isEmpty() || !IsNumeric(port)) {
        refuse("Port number has to be numeric. Please enter a valid port number and try again");
        return;
    }
    // Only the range test uses the rounded number; the box keeps its text. Halves go to the even
    // neighbour: 65535.4 counts as 65535 and passes, 65535.5 becomes 65536 and is refused.
    const double number = RoundHalfEven(port.toDouble());
    if (number < 0 || number > 65535) {
        refuse("Invalid port number. Please enter a valid port number and try again");
        return;
    }
    accept();
}

// Escape arrives here as well as Cancel. Both inputs are dropped so that a later renderForm does
// not show the abandoned server; accept leaves them set.
void diaServers::reject() {
    availableServers.reset();
    serverItem.reset();
    QDialog::reject();
}

void diaServers::closeEvent(QCloseEvent* e) {
    availableServers.reset();
    serverItem.reset();
    // For a visible dialog the base class calls reject() from here, so the inputs are reset twice,
    // which does no harm.
    QDialog::closeEvent(e);
}

} // namespace qb
