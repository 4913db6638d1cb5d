/*
 * Shows traders' server settings in a list with filters and check marks, and moves the checked
 * rows to another server or sends their traders a message. Form_Load reads the settings once into
 * rsFirmServers; each filter pick then runs ShowServers and Render over that copy without another
 * read. The set of active traders is read only when the list is limited to them, and is used again
 * until tmrFresh marks it stale. lCheckedCount runs beside the check marks in model_, so code that
 * checks, clears or replaces rows must set it as well.
 */
#include "qb/frmServerReport.h"

#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/Forms.h"
#include "qb/ListCopy.h"
#include "qb/ListExport.h"
#include "qb/MessageKinds.h"
#include "qb/MessageTexts.h"
#include "qb/NamedControls.h"
#include "qb/NumberText.h"
#include "qb/ServerMessaging.h"
#include "qb/ServerTypes.h"
#include "qb/Session.h"
#include "qb/SessionActions.h"
#include "qb/SessionOperations.h"
#include "qb/SessionsUi.h"
#include "qb/TextHelpers.h"
#include "qb/VbRuntime.h"
#include "qb/WindowWork.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace qb {

namespace {
// One minute, the time for which a set of active traders may be used again before the next read.
constexpr int kFreshMilliseconds = 60000;

// Keeps "nothing picked" apart from a picked entry with empty text, which is a filter value of its
// own when a setting has, say, no office.
std::optional<QString> Chosen(const QComboBox* box) {
    if (box->currentIndex() < 0)
        return std::nullopt;
    return box->currentText();
}

// Sorts without regard to case and settles ties by an exact comparison, so "ABC" always comes
// before "abc". The index goes to -1 at the end because filling an empty combo box selects its
// first entry, which would act as a filter.
void FillSorted(QComboBox* box, QStringList entries) {
    std::stable_sort(entries.begin(), entries.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    box->clear();
    box->addItems(entries);
    box->setCurrentIndex(-1);
}

// Adds a value once, in order of first appearance. The comparison is exact, so values that differ
// only in case stay separate.
void Gather(QStringList& values, QSet<QString>& seen, const QString& value) {
    if (!seen.contains(value)) {
        seen.insert(value);
        values.append(value);
    }
}
} // namespace

// CustomizeWindowHint turns off the default title bar buttons, so the window gets the ones named
// here: minimise and close, but no maximise.
frmServerReport::frmServerReport(Session& session, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      session_(session), work_(new WindowWork(this)) {
    setObjectName(QStringLiteral("frmServerReport"));
    setWindowTitle(QStringLiteral("Server Report"));

    cboOffices = NamedDropDown(this, "cboOffices", 14);
    cboServerTypes = NamedDropDown(this, "cboServerTypes", 14);
    cboIP = NamedDropDown(this, "cboIP", 14);
    cboFirms = NamedDropDown(this, "cboFirms", 14);
    // The widths are written as quotients, so the first column is 80 wide, the second 160 and the
    // fourth 96. With the last section not stretched, the last column keeps its 56 (850 / 15 in
    // whole numbers).
    lvServers = ReportListView(this, "lvServers", &model_,
                               {1200 / 15, 2400 / 15, 2000 / 15, 1440 / 15, 850 / 15, 850 / 15});
    lvServers->header()->setStretchLastSection(false);
    cmdSelectAll = CommandButton(this, "cmdSelectAll", QStringLiteral("Select &All"));
    cmdMove = CommandButton(this, "cmdMove", QStringLiteral("Move To"));
    cmdCopy = CommandButton(this, "cmdCopy", QStringLiteral("Copy"));
    cmdShow = CommandButton(this, "cmdShow", QStringLiteral("Sho&w Active"));
    cmdReset = CommandButton(this, "cmdReset", QStringLiteral("Reset"));
    cmdSend = CommandButton(this, "cmdSend", QStringLiteral("Send Message"));
    txtMessage = Named(new QLineEdit(this), "txtMessage");
    tmrFresh = Named(new QTimer(this), "tmrFresh");
    tmrFresh->setInterval(kFreshMilliseconds);
    oStatus = Named(new QWidget(this), "oStatus");
    auto* panels = new QHBoxLayout(oStatus);
    panels->setContentsMargins(2, 0, 2, 0);
    // The first panel gets twice the share of the others because it carries the long progress
    // texts.
    for (int i = 0; i < 3; ++i) {
        oStatusPanel[i] = new QLabel(oStatus);
        oStatusPanel[i]->setFrameShape(QFrame::StyledPanel);
        panels->addWidget(oStatusPanel[i], i == 0 ? 2 : 1);
    }
    oStatusPanel[0]->setText(QStringLiteral("Retrieving the list of current servers"));
    // These wait for Render to enable them. Reset is not in the list and stays usable.
    for (QPushButton* button : {cmdSelectAll, cmdMove, cmdCopy, cmdShow, cmdSend})
        button->setEnabled(false);

    auto* filters = new QHBoxLayout;
    const std::pair<const char*, QComboBox*> labelled[] = {{"Office", cboOffices},
                                                           {"Server Type", cboServerTypes},
                                                           {"IP Address", cboIP},
                                                           {"Firm", cboFirms}};
    for (auto [caption, box] : labelled) {
        auto* column = new QVBoxLayout;
        auto* label = new QLabel(QString::fromLatin1(caption), this);
        label->setBuddy(box);
        column->addWidget(label);
        column->addWidget(box);
        filters->addLayout(column, 1);
    }
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {cmdSelectAll, cmdMove, cmdCopy, cmdShow, cmdReset})
        buttons->addWidget(button);
    auto* message = new QHBoxLayout;
    message->addWidget(txtMessage, 1);
    message->addWidget(cmdSend);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(lvServers, 1);
    layout->addLayout(buttons);
    layout->addLayout(message);
    layout->addWidget(oStatus);
    resize(640, 520);

    // activated fires only when the user picks an entry, not when code sets the index, so filling
    // or resetting the boxes does not redraw the list.
    for (QComboBox* box : {cboOffices, cboServerTypes, cboIP, cboFirms})
        connect(box, &QComboBox::activated, this, [this, box] { Filter_Click(box); });
    connect(&model_, &ServerReportModel::userChecked, this,
            [this](int, bool checked) { lvServers_ItemCheck(checked); });
    connect(lvServers->header(), &QHeaderView::sectionClicked, this,
            &frmServerReport::lvServers_ColumnClick);
    connect(cmdSelectAll, &QPushButton::clicked, this, &frmServerReport::cmdSelectAll_Click);
    connect(cmdMove, &QPushButton::clicked, this, &frmServerReport::cmdMove_Click);
    connect(cmdSend, &QPushButton::clicked, this, &frmServerReport::cmdSend_Click);
    connect(cmdCopy, &QPushButton::clicked, this, &frmServerReport::cmdCopy_Click);
    SetListCopyButton(lvServers, cmdCopy);
    connect(cmdShow, &QPushButton::clicked, this, &frmServerReport::cmdShow_Click);
    connect(cmdReset, &QPushButton::clicked, this, &frmServerReport::cmdReset_Click);
    connect(tmrFresh, &QTimer::timeout, this, &frmServerReport::tmrFresh_Timer);
    DropMessageFraming(txtMessage);
    // Comes last because it hands the controls created above to the first read.
    Form_Load();
}

frmServerReport::~frmServerReport() = default;

// Panels are numbered from 1 to 3 for callers, while the array starts at 0; another number would
// reach outside it.
void frmServerReport::SetStatus(int panel, const QString& text) {
    oStatusPanel[panel - 1]->setText(text);
}

// The controls held while work runs. The message line is not among them, so its text can be edited
// meanwhile.
QList<QWidget*> frmServerReport::reportControls() const {
    return {cboOffices, cboServerTypes, cboIP,   cboFirms, lvServers, cmdSelectAll,
            cmdMove,    cmdCopy,        cmdShow, cmdReset, cmdSend};
}

void frmServerReport::Form_Load() {
    work_->start(
        reportControls(), [access = Access::Of(session_)] { return ReadFirmServers(access); },
        [this](Outcome<std::vector<ServerSetting>> rows) {
            // A failed read fails the filters' load too: two boxes.
            if (!ShowIfNotDone(rows)) {
                // rowsRead_ is set apart from the rows so that a read which found no settings can
                // be told from one that failed.
                rsFirmServers = std::move(rows.value());
                rowsRead_ = true;
            } else if (rows.isCancelled()) {
                return; // stopped at Exit
            }
            CallShowingError([&] { LoadFilters(); });
            // The starting state: no set of active traders yet, all traders shown, nothing
            // checked.
            bActiveFresh = false;
            bShowAll = true;
            lCheckedCount = 0;
        });
}

void frmServerReport::LoadFilters() {
    // Only a failed read gets here. An empty result passes and fills the filters with nothing.
    if (!rowsRead_)
        throw RuntimeError(ado::err::ObjectClosed,
                           QStringLiteral("Operation is not allowed when the object is closed."));
    SetStatus(1, QStringLiteral("Loading filters"));
    // The status shows before the lists fill.
    oStatusPanel[0]->repaint();
    FillFilters();
}

// Collects the distinct offices, types, addresses and firms in one pass over the rows, then sorts
// each into its box. The rows themselves are not changed.
void frmServerReport::FillFilters() {
    QStringList offices, types, addresses, firms;
    QSet<QString> seenOffices, seenTypes, seenAddresses, seenFirms;
    for (const ServerSetting& setting : rsFirmServers) {
        Gather(offices, seenOffices, setting.office);
        Gather(types, seenTypes, setting.serverType);
        Gather(addresses, seenAddresses, setting.address);
        Gather(firms, seenFirms, setting.firm);
    }
    // Types are made distinct in their stored form and translated for display afterwards; Render
    // turns the picked text back.
    for (QString& type : types)
        type = TranslateServerType(type);
    FillSorted(cboOffices, offices);
    FillSorted(cboServerTypes, types);
    FillSorted(cboIP, addresses);
    FillSorted(cboFirms, firms);
    SetStatus(1, QStringLiteral("Successfully retrieved ") +
                     GroupedWholeText(static_cast<double>(rsFirmServers.size())) +
                     QStringLiteral(" entries"));
    SetStatus(2, QStringLiteral("0 entries selected"));
    SetStatus(3, QStringLiteral("0 entries displayed"));
}

void frmServerReport::Filter_Click(QComboBox* list) {
    if (list->currentIndex() >= 0)
        ShowServers();
}

// With all traders shown the list is drawn at once. In the active mode drawing waits for
// WithActiveTraders, which goes on immediately with a fresh set or after a read. The count is
// reset first because the rows it referred to are about to be replaced.
void frmServerReport::ShowServers() {
    lCheckedCount = 0;
    if (!bShowAll)
        WithActiveTraders([this] { Render(); });
    else
        Render();
}

// Rebuilds the shown rows from rsFirmServers. A filter box without a pick leaves its field unset,
// while all the picked ones are handed to the filter together. The buttons and the third status
// panel follow from the number of rows that passed.
void frmServerReport::Render() {
    SetMousePointer(vbHourglass);
    CallShowingError([&] {
        ServerReportFilter filter;
        filter.office = Chosen(cboOffices);
        // TranslateServerType is used in both directions: here from the shown text to the stored
        // type, and below from the stored type to the text for the list.
        if (const auto type = Chosen(cboServerTypes))
            filter.serverType = TranslateServerType(*type);
        filter.address = Chosen(cboIP);
        filter.firm = Chosen(cboFirms);
        // Points to the member set instead of copying it; when all traders are shown the pointer
        // is not set here.
        if (!bShowAll)
            filter.activeTraders = &dictActiveTraders;
        std::vector<std::array<QString, ServerReportModel::kColumns>> shown;
        for (const ServerSetting& s : rsFirmServers)
            if (filter.passes(s))
                shown.push_back({s.traderId, s.office, TranslateServerType(s.serverType), s.address,
                                 s.port, s.firm});
        model_.setRows(std::move(shown));
        // New rows come in the order they were read, so the order chosen by a header click has to
        // be applied again.
        if (sortColumn_ >= 0)
            model_.sortBy(sortColumn_, sortOrder_);
        const bool any = model_.count() > 0;
        for (QPushButton* button : {cmdSelectAll, cmdCopy, cmdShow, cmdSend})
            button->setEnabled(any);
        // Moving depends on a picked server type, so that the listed rows are all of that type.
        // The number of rows is not tested, since cmdMove_Click refuses when nothing is checked.
        cmdMove->setEnabled(cboServerTypes->currentIndex() >= 0);
        SetStatus(3, GroupedWholeText(model_.count()) + QStringLiteral(" entries displayed"));
        SetMousePointer(vbDefault);
    });
}

// Runs then with a usable set of active traders: at once if the last set is still fresh, otherwise
// after a read. If the read fails or is cancelled, then is not run, and the list stays as it was.
void frmServerReport::WithActiveTraders(std::function<void()> then) {
    if (bActiveFresh) {
        then();
        return;
    }
    work_->start(
        reportControls(), [access = Access::Of(session_)] { return ReadActiveTraders(access); },
        [this, then = std::move(then)](Outcome<QSet<QString>> active) {
            if (ShowIfNotDone(active))
                return;
            dictActiveTraders = std::move(active.value());
            bActiveFresh = true;
            tmrFresh->start();
            // Runs after the flag is set because it may come back here: cmdShow_Click passes
            // ShowServers, which calls this method again and must find the set fresh, or it would
            // start another read.
            then();
        });
}

// Only marks the set as stale; the next active-only drawing reads it anew, and the shown list does
// not change by itself. A QTimer repeats by default, so it is stopped until a new read starts it.
void frmServerReport::tmrFresh_Timer() {
    bActiveFresh = false;
    tmrFresh->stop();
}

// The caption names what the next click will do, not the present state: "Sho&w Active" is on the
// button while all traders are shown.
void frmServerReport::cmdShow_Click() {
    bShowAll = !bShowAll;
    if (bShowAll) {
        cmdShow->setText(QStringLiteral("Sho&w Active"));
        ShowServers();
        return;
    }
    cmdShow->setText(QStringLiteral("Sho&w All"));
    WithActiveTraders([this] { ShowServers(); });
}

// Keeps the count and the button's caption in step with single check marks. With two rows checked,
// clearing one leaves 1 and the caption stays; clearing the other gives 0 and "Select &All"
// returns.
void frmServerReport::lvServers_ItemCheck(bool checked) {
    if (checked) {
        ++lCheckedCount;
        cmdSelectAll->setText(QStringLiteral("Unselect &All"));
    } else if (--lCheckedCount == 0) {
        cmdSelectAll->setText(QStringLiteral("Select &All"));
    }
}

// The caption itself is the state: once any row is checked it reads "Unselect &All" and a click
// clears all marks. The text compared here must match the one set elsewhere, ampersand included.
void frmServerReport::cmdSelectAll_Click() {
    if (cmdSelectAll->text() != QLatin1String("Unselect &All")) {
        model_.setAllChecked(true);
        lCheckedCount = model_.count();
        cmdSelectAll->setText(QStringLiteral("Unselect &All"));
    } else {
        lCheckedCount = 0;
        model_.setAllChecked(false);
        cmdSelectAll->setText(QStringLiteral("Select &All"));
    }
}

// A second click on the same column reverses the order, and another column starts ascending. The
// choice is kept in members so that Render can apply it to later rows.
void frmServerReport::lvServers_ColumnClick(int column) {
    if (column == sortColumn_)
        sortOrder_ = sortOrder_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    else
        sortOrder_ = Qt::AscendingOrder;
    sortColumn_ = column;
    model_.sortBy(sortColumn_, sortOrder_);
    lvServers->header()->setSortIndicatorShown(true);
    lvServers->header()->setSortIndicator(sortColumn_, sortOrder_);
}

// Asks for the new address, port and SSL setting, builds one move for each checked row, and starts
// them. A cancelled dialog or an error from it ends the method before anything is written.
void frmServerReport::cmdMove_Click() {
    if (lCheckedCount == 0) {
        MsgBox(QStringLiteral("Please check off at least one user you want to move"),
               vbExclamation + vbOKOnly, QStringLiteral("No one checked off"));
        return;
    }
    QString address, port, ssl;
    int sslPosition = 0;
    try {
        std::unique_ptr<QWidget> dialog = forms::Create(session_, QStringLiteral("diaMoveTo"));
        forms::ShowModal(*dialog, this);
        if (forms::Property(*dialog, "canceled").toBool())
            return;
        // The values are copied to variables outside the try block because the dialog is destroyed
        // at its end. They are fetched by property name, so these strings must agree with the
        // dialog's.
        address = forms::Property(*dialog, "IPAddress").toString();
        port = forms::Property(*dialog, "Port").toString();
        sslPosition = forms::Property(*dialog, "SSL").toInt();
        ssl = forms::Property(*dialog, "SSLText").toString();
    } catch (const std::exception& error) {
        ShowDBError(error);
        return;
    }

    QList<int> rows;
    QList<ServerSettingMove> moves;
    for (int row = 0; row < model_.count(); ++row) {
        if (!model_.isChecked(row))
            continue;
        const QString trader = model_.text(row, ServerReportModel::TraderId);
        const QString typeText = model_.text(row, ServerReportModel::ServerType);
        const QString details = trader + QStringLiteral(" has the following settings for ") +
                                typeText + kCrLf + QStringLiteral("IP Address: ") + address +
                                kCrLf + QStringLiteral("Port: ") + port + kCrLf +
                                QStringLiteral("SSL Setting: ") + ssl;
        // Filled together with moves, so the same position in both lists means the same checked
        // row.
        rows.append(row);
        // The list holds the translated type, so it is turned back into the stored form for the
        // update.
        moves.append({trader, TranslateServerType(typeText), address, port, sslPosition, details});
    }
    // One row at a time, each shown as it ends.
    StartServerSettingMoves(
        this, Access::Of(session_), moves,
        [this, rows, moves](qsizetype at, const Outcome<SettingMoved>& moved) {
            Show(moved,
                 {[&] {
                      // The argument at counts moves, not list rows: with rows 2 and 5 checked, at
                      // = 1 stands for row 5, and rows[at] finds the line to change.
                      model_.setText(rows[at], ServerReportModel::IPAddress, moves[at].address);
                      SetStatus(1, QStringLiteral("Updating settings for ") + moves[at].trader);
                  },
                  EveryFailedPart()});
        },
        [this, held = work_->wait(reportControls())](const Outcome<>& ended) {
            // The success text appears only if Show had nothing to report about the run as a
            // whole.
            if (!Show(ended))
                SetStatus(1, QStringLiteral("Successfully comepleted move operation"));
        });
}

// Sends the typed text to the traders of the checked rows. Missing text, missing recipients and a
// text the host check refuses each end the method before the question is asked.
void frmServerReport::cmdSend_Click() {
    if (txtMessage->text().isEmpty()) {
        MsgBox(QStringLiteral("Please enter the message to send"), vbOKOnly,
               QStringLiteral("Nothing to Send"));
        return;
    }
    if (lCheckedCount == 0) {
        MsgBox(QStringLiteral("Please check off at least one trader to send message to"), vbOKOnly,
               QStringLiteral("No recipient selected"));
        return;
    }
    if (ShowIfNotDone(messages::CheckHostMessageText(txtMessage->text())))
        return;
    CallShowingError([&] {
        QStringList recipients;
        for (int row = 0; row < model_.count(); ++row)
            if (model_.isChecked(row))
                recipients << model_.text(row, ServerReportModel::TraderId);
        // Builds the text to send from the trader ids and the trimmed message; a failure to build
        // it is shown and ends the send.
        const Outcome<QString> built = RecipientTextMessage(recipients, Trim(txtMessage->text()));
        if (ShowIfNotDone(built))
            return;
        const QString& text = built.value();
        // Nothing has been sent up to this point, so any answer but Yes leaves no trace.
        if (MsgBox(QStringLiteral("Do you wish to send this message to all checked off users?"),
                   vbYesNo, QStringLiteral("Send Message Confirmation")) != vbYes)
            return;
        ServerMessaging& messaging = *session_.messaging;
        SendThen(
            messaging,
            SendOrigin(*work_, reportControls(),
                       QStringLiteral("A message to ") +
                           NamesInWords(recipients, QStringLiteral("users"))),
            [&] { messaging.SendAdminMessage(text); }, text,
            [window = QPointer<frmServerReport>(this)](const ConfigDelivery&) {
                // The window may have been closed before delivery ended; the QPointer is null then
                // and the status is skipped.
                if (window)
                    window->SetStatus(1, QStringLiteral("Successfully sent the message"));
            });
    });
}

void frmServerReport::cmdCopy_Click() {
    SetMousePointer(vbHourglass);
    CallShowingError([&] {
        QClipboard* clipboard = QApplication::clipboard();
        clipboard->clear();
        clipboard->setText(ListViewToText(lvServers));
        SetMousePointer(vbDefault);
    });
}

// Empties the list, the filters and the message but keeps rsFirmServers, so the next filter pick
// draws again without a read. The choice between all and active traders and the sort order also
// stay. Setting the boxes to -1 does not fire activated, so no drawing starts here.
void frmServerReport::cmdReset_Click() {
    lCheckedCount = 0;
    model_.clear();
    for (QComboBox* box : {cboOffices, cboServerTypes, cboIP, cboFirms})
        box->setCurrentIndex(-1);
    cmdSelectAll->setEnabled(false);
    cmdSelectAll->setText(QStringLiteral("Select &All"));
    for (QPushButton* button : {cmdCopy, cmdShow, cmdSend, cmdMove})
        button->setEnabled(false);
    txtMessage->clear();
}

} // namespace qb
