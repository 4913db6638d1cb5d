#include "qb/frmMain.h"

#include "qb/Async.h"
#include "qb/Audit.h"
#include "qb/AuditCode.h"
#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/Forms.h"
#include "qb/MainWindowLoad.h"
#include "qb/ProgramEnd.h"
#include "qb/Sequence.h"
#include "qb/ServerMessaging.h"
#include "qb/ServiceBoxes.h"
#include "qb/Session.h"
#include "qb/SharedLists.h"
#include "qb/TabOrder.h"
#include "qb/UAPerms.h"
#include "qb/WindowKeys.h"
#include "qb/WindowMemory.h"
#include "qb/WindowWork.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace qb {

namespace {

constexpr int kTwipsPerPixel = 15;

QSize twips(int width, int height) {
    return {width / kTwipsPerPixel, height / kTwipsPerPixel};
}

const QColor kBlue(128, 128, 255);
const QColor kGrey(192, 192, 192);
const QColor kOrange(255, 192, 128);
const QColor kRed(255, 192, 192);
// Linux has no desktop colour; this is the one Windows used by default.
const QColor kDesktop(58, 110, 165);

// A graphical command button: its own back colour and a caption that wraps
// inside the designed size, as the console's buttons always looked. A caption
// that its font cannot wrap into that size makes the button larger.
class GraphicalButton : public QPushButton {
public:
    GraphicalButton(const QString& caption, const QColor& back, QSize size, QWidget* parent)
        : QPushButton(caption, parent), size_(size) {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setProperty("wordWrap", true);
        QPalette colours = palette();
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            colours.setColor(group, QPalette::Button, back);
        setPalette(colours);
    }
    QSize sizeHint() const override { return size_.expandedTo(captionSize()); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        option.text.clear();
        style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);
        style()->drawItemText(&painter, captionArea(option), kCaptionFlags, palette(), isEnabled(),
                              text(), QPalette::ButtonText);
    }

private:
    static constexpr int kCaptionFlags = Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;

    QRect captionArea(const QStyleOptionButton& option) const {
        return style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    }

    // The designed size, grown by what the wrapped caption does not fit.
    QSize captionSize() const {
        QStyleOptionButton option;
        initStyleOption(&option);
        option.rect = QRect(QPoint(0, 0), size_);
        const QRect area = captionArea(option);
        const QSize frame = size_ - area.size();
        const QFontMetrics metrics(font());
        int width = area.width();
        for (const QString& word : text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
            width = std::max(width, metrics.size(Qt::TextShowMnemonic, word).width());
        const QRect wrapped =
            metrics.boundingRect(QRect(0, 0, width, QWIDGETSIZE_MAX), kCaptionFlags, text());
        return QSize(width, std::max(area.height(), wrapped.height())) + frame;
    }

    QSize size_;
};

struct ButtonEntry {
    QPushButton* frmMain::*member;
    const char* name;
    const char* caption;
    QColor back;
    int row; // 1 to 7
    int column;
    const char* form;
    forms::Mode mode;
};

using forms::Mode;

const ButtonEntry kButtons[] = {
    {&frmMain::cmdUser, "cmdUser", "&User Management", kBlue, 1, 1, "frmUserMgmt",
     Mode::SingleRestored},
    {&frmMain::cmdTrade, "cmdTrade", "&Reports", kBlue, 1, 2, "frmTrade", Mode::SingleRestored},
    {&frmMain::cmdPosition, "cmdPosition", "Current &Positions", kBlue, 1, 3, "frmPosition",
     Mode::SingleRestored},
    {&frmMain::cmdAdd, "cmdAdd", "Add &Trades", kBlue, 1, 4, "frmAddTrade", Mode::NewModeless},
    {&frmMain::cmdLogoff, "cmdLogoff", "&Logoff Users", kGrey, 2, 1, "frmLogoff",
     Mode::SingleRestored},
    {&frmMain::cmdWho, "cmdWho", "Who's Logged On &Now?", kGrey, 2, 2, "frmUserList",
     Mode::SingleRestored},
    {&frmMain::cmdOffice, "cmdOffice", "&Offices", kGrey, 2, 3, "frmOffice", Mode::SingleRestored},
    {&frmMain::cmdAddAwayTrade, "cmdAddAwayTrade", "Add Awa&y Trade", kGrey, 2, 4, "frmAwayTrade",
     Mode::NewModeless},
    {&frmMain::cmdContacts, "cmdContacts", "&Contacts", kOrange, 3, 1, "frmContacts",
     Mode::SingleRestored},
    {&frmMain::cmdAdmin, "cmdAdmin", "A&dministrator Accounts", kOrange, 3, 2, "frmAdminUser",
     Mode::Single},
    {&frmMain::cmdAccountMgmt, "cmdAccountMgmt", "Firm Account Management", kOrange, 3, 3,
     "frmAccountMgmt", Mode::SingleRestored},
    {&frmMain::cmdMessage, "cmdMessage", "Send Messa&ges", kOrange, 3, 4, "frmMessage",
     Mode::SingleRestored},
    {&frmMain::cmdStockList, "cmdStockList", "Stoc&k List", kBlue, 4, 1, "frmStockPermissions",
     Mode::SingleRestored},
    {&frmMain::cmdStockSplit, "cmdStockSplit", "&Stock Splits", kBlue, 4, 2, "frmStockSplit",
     Mode::SingleRestored},
    {&frmMain::cmdCorporateActions, "cmdCorporateActions", "Corporate &Actions", kBlue, 4, 3,
     "frmCorporateActions", Mode::NewModalOwned},
    {&frmMain::cmdFutures, "cmdFutures", "&Futures", kBlue, 4, 4, "frmFutProducts",
     Mode::SingleRestored},
    {&frmMain::cmdExecMaint, "cmdExecMaint", " Syst&em Maint", kGrey, 5, 1, "frmMaint",
     Mode::SingleRestored},
    {&frmMain::cmdServer, "cmdServer", "Ser&ver Management", kGrey, 5, 2, "frmServerReport",
     Mode::SingleRestored},
    {&frmMain::cmdCommonData, "cmdCommonData", "Co&mmon Data", kGrey, 5, 3, "frmCommonData",
     Mode::NewModalOwned},
    {&frmMain::cmdWebPermissionManager, "cmdWebPermissionManager", "We&b Permission", kGrey, 5, 4,
     "frmWebPermissionManager", Mode::SingleOwned},
    {&frmMain::cmdServers, "cmdServers", "Server &Hosts", kBlue, 6, 1, "frmServers",
     Mode::SingleRestored},
    {&frmMain::cmdShortSaleList, "cmdShortSaleList", "Short Sale List", kBlue, 6, 2,
     "frmShortSaleList", Mode::SingleRestored},
    {&frmMain::cmdOrderRouting, "cmdOrderRouting", "Order Rout&ing", kBlue, 6, 3, "frmOrderRouting",
     Mode::SingleRestored},
    {&frmMain::cmdGrixMgmt, "cmdGrixMgmt", "Gateways", kBlue, 6, 4, "frmGrixMgmt",
     Mode::SingleRestored},
    {&frmMain::cmdIPO, "cmdIPO", "IPO List", kGrey, 7, 1, "frmIPO", Mode::SingleRestored},
    {&frmMain::cmdFirmColor, "cmdFirmColor", "Firm Colours", kGrey, 7, 2, "frmFirmColor",
     Mode::SingleRestored},
};

QFont arial(qreal points, bool bold) {
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

} // namespace

const QStringList frmMain::kUnloadAtEnd = {
    QStringLiteral("frmAddTrade"),      QStringLiteral("frmAdminUser"),
    QStringLiteral("frmAudit"),         QStringLiteral("frmCommission"),
    QStringLiteral("frmGross"),         QStringLiteral("frmLogoff"),
    QStringLiteral("frmMessage"),       QStringLiteral("frmNewOffice"),
    QStringLiteral("frmOffice"),        QStringLiteral("frmPNL"),
    QStringLiteral("frmPosition"),      QStringLiteral("frmPrompt"),
    QStringLiteral("frmServerReport"),  QStringLiteral("frmShortSalePulls"),
    QStringLiteral("frmStockSplit"),    QStringLiteral("frmTrade"),
    QStringLiteral("frmTradeList"),     QStringLiteral("frmUserList"),
    QStringLiteral("frmShortSaleList"), QStringLiteral("frmGrixMgmt"),
    QStringLiteral("frmServers"),       QStringLiteral("frmNewUser"),
};

frmMain::frmMain(Session& session, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      session_(session), work_(new WindowWork(this)) {
    setObjectName(QStringLiteral("frmMain"));
    setAttribute(Qt::WA_DeleteOnClose);
    KeepOpenOnEscape(this); // its close box and Exit end the program
    setWindowTitle(QStringLiteral("Quellborne Admin "));

    LabelTitle = new QLabel(QStringLiteral("Quellborne Admin "), this);
    LabelTitle->setObjectName(QStringLiteral("LabelTitle"));
    LabelTitle->setFont(arial(18, true));
    LabelTitle->setAlignment(Qt::AlignCenter);

    auto separator = [this](const QString& caption) {
        auto* row = new QHBoxLayout;
        auto line = [this] {
            auto* line = new QFrame(this);
            line->setObjectName(QStringLiteral("Line1"));
            line->setFrameShape(QFrame::NoFrame);
            line->setFixedHeight(2);
            line->setAutoFillBackground(true);
            QPalette colours = line->palette();
            for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
                colours.setColor(group, QPalette::Window, kDesktop);
            line->setPalette(colours);
            Line1.append(line);
            return line;
        };
        auto* label = new QLabel(caption, this);
        label->setObjectName(QStringLiteral("Label1"));
        label->setFont(arial(9.75, true));
        Label1.append(label);
        row->addWidget(line(), 1);
        row->addWidget(label);
        row->addWidget(line(), 1);
        return row;
    };

    auto* rows = new QVBoxLayout(this);
    rows->setSizeConstraint(QLayout::SetFixedSize); // fixed single border
    rows->setContentsMargins(16, 10, 16, 14);
    rows->setSpacing(10);
    rows->addWidget(LabelTitle);
    rows->addLayout(separator(QStringLiteral("User Maintenance")));

    auto* userGrid = new QGridLayout;
    auto* systemGrid = new QGridLayout;
    for (QGridLayout* grid : {userGrid, systemGrid}) {
        grid->setHorizontalSpacing(7);
        grid->setVerticalSpacing(7);
    }
    for (const ButtonEntry& entry : kButtons) {
        auto* button = new GraphicalButton(QString::fromUtf8(entry.caption), entry.back,
                                           twips(1935, 855), this);
        button->setObjectName(QString::fromLatin1(entry.name));
        button->setFont(arial(12, true));
        this->*entry.member = button;
        QGridLayout* grid = entry.row <= 3 ? userGrid : systemGrid;
        const int row = entry.row <= 3 ? entry.row - 1 : entry.row - 4;
        // User Management sits 30 twips above the rest of its row.
        const Qt::Alignment align =
            entry.row == 1 ? (entry.column == 1 ? Qt::AlignTop : Qt::AlignBottom) : Qt::Alignment();
        grid->addWidget(button, row, entry.column - 1, align);

        const QString form = QString::fromLatin1(entry.form);
        const Mode mode = entry.mode;
        const bool whoIsOn = button == cmdWho;
        const bool awayTrade = button == cmdAddAwayTrade;
        connect(button, &QPushButton::clicked, this,
                [this, button, form, mode, whoIsOn, awayTrade] {
                    if (!rightsIn_) {
                        clicksBeforeRights_.append(button);
                        return;
                    }
                    // An access key clicks after a short press, which the rights
                    // may have greyed meanwhile.
                    if (!button->isEnabled())
                        return;
                    CallShowingError([&] {
                        if (awayTrade &&
                            !(mPerms && mPerms->isAllowed(QStringLiteral("cmdAddAwayTrade")))) {
                            MsgBox(QStringLiteral("Add Away Trade for Operator ") +
                                   QStringLiteral("is not authorized."));
                            return;
                        }
                        if (whoIsOn)
                            session_.iUserListMode = 1;
                        forms::Open(session_, form, mode, this);
                    });
                });
    }
    // One size for all, large enough for the longest caption.
    QSize common;
    for (const ButtonEntry& entry : kButtons)
        common = common.expandedTo((this->*entry.member)->sizeHint());
    for (const ButtonEntry& entry : kButtons)
        (this->*entry.member)->setFixedSize(common);
    userGrid->setRowMinimumHeight(0, common.height() + twips(0, 30).height());

    rows->addLayout(userGrid);
    rows->addLayout(separator(QStringLiteral("System Maintenance")));
    rows->addLayout(systemGrid);

    cmdExit = new GraphicalButton(QStringLiteral("E&xit"), kRed, twips(3495, 615), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdExit->setFont(arial(12, false));
    rows->addSpacing(12);
    rows->addWidget(cmdExit, 0, Qt::AlignHCenter);
    connect(cmdExit, &QPushButton::clicked, this, &frmMain::cmdExit_Click);

    // A tab order by rows, then Exit.
    KeepOwnTabOrder(this);
    QWidget* previous = nullptr;
    for (const ButtonEntry& entry : kButtons) {
        if (previous)
            setTabOrder(previous, this->*entry.member);
        previous = this->*entry.member;
    }
    setTabOrder(previous, cmdExit);
}

frmMain::~frmMain() {
    bFormLoaded = false;
    StopLoadingTraderList(session_); // the list its load started, if still on its way
}

bool frmMain::Form_Load() {
    if (bFormLoaded || loadFailed_)
        return bFormLoaded;
    bFormLoaded = true;
    setWindowTitle(QStringLiteral("Quellborne Admin ") + session_.sAppVersion +
                   QStringLiteral("  ") + session_.sAdminUser);
    // Nothing opens before the rights are known: a click made meanwhile
    // waits for them, under a busy pointer, rather than being lost.
    work_->showBusy(true);
    // The trader list, which may hold a hundred thousand ids, loads beside
    // the rest from the start: the windows that need it wait for it.
    CallShowingError([&] {
        if (!TraderListLoading(session_)) // the login may have started it already
            StartLoadingTraderList(session_, &ShowListReports,
                                   Administrators::Skip); // read with the load
    });
    // One action, named so that Exit asks to wait for it or stop it on a
    // silent host: the read, then the window's share of it a turn at a time.
    Sequence load(this, QStringLiteral("Loading the console"));
    auto read = std::make_shared<Outcome<MainWindowLoad>>(Outcome<MainWindowLoad>::Cancelled());
    load.run([access = Access::Of(session_),
              ahead = RegisteredAheadReads(session_)] { return ReadMainWindowLoad(access, ahead); },
             [read](const Outcome<MainWindowLoad>& done) { *read = done; });
    // The window's first paint, and whatever else waits, goes first.
    load.deliver([this, read](Sequence::Next next) {
        AfterATurn([this, read, next] { next(TakeLoad(*read)); });
    });
    auto editorStopped = std::make_shared<bool>(false);
    load.deliver([this, editorStopped](Sequence::Next next) { BuildEditor(next, editorStopped); },
                 [editorStopped] { *editorStopped = true; });
    // The rights and the links take a turn of their own after it.
    load.deliver([this, read](Sequence::Next next) {
        AfterATurn([this, read, next] { next(TakeRightsAndLinks(*read)); });
    });
    // After the rest of the load; a button the rights greyed ignores its click.
    load.deliver([this](Sequence::Next next) {
        AfterATurn([this, next] {
            TakeClicksMadeBeforeRights();
            next();
        });
    });
    load.start([this](const Outcome<>& ended) {
        if (ended.isFailed())
            FailLoad(ended.failure());
    });
    return true;
}

void frmMain::AfterATurn(std::function<void()> then) {
    QTimer::singleShot(0, this, std::move(then));
}

void frmMain::FailLoad(const DbFailure& failure) {
    loadFailed_ = true;
    clicksBeforeRights_.clear();
    hide();
    ShowDBError(failure);
    End();
}

Outcome<> frmMain::TakeLoad(const Outcome<MainWindowLoad>& read) {
    const MainWindowLoad& load = read.value();
    try {
        // Each list reports its own failure; loading goes on.
        ShowListReports(PutInPlace(session_, load.offices));
        ShowListReports(PutInPlace(session_, load.administrators));
        ShowListReports(PutInPlace(session_, load.firms));
        ShowListReports(PutInPlace(session_, load.mpids));

        // The reads done ahead are for the editor's load only.
        session_.readAhead = load.readAhead;
        editor_ = &forms::LoadFirstStep(session_, QStringLiteral("frmUserMgmt"));
    } catch (const std::exception& error) {
        session_.readAhead.clear();
        return Outcome<>::Failed(DbFailure::Of(error));
    }
    return Outcome<>::Done();
}

// The hidden editor is the longest part of the load: it is built a step per
// turn of the events, so that the window answers and paints meanwhile. Once
// the load is stopped no more steps are built here: the editor, kept as far
// as it is built, is finished when it is first asked for.
void frmMain::BuildEditor(const Sequence::Next& built, std::shared_ptr<const bool> stopped) {
    auto* steps = new QTimer(this);
    connect(steps, &QTimer::timeout, this, [this, steps, built, stopped] {
        if (*stopped)
            return EndEditorBuild(steps, built, Outcome<>::Cancelled());
        bool more = false;
        try {
            more = editor_ && forms::BuildNextStep(*editor_);
        } catch (const std::exception& error) {
            ReleaseWhenNoBoxIsOpen(editor_.data()); // no half-built editor stays loaded
            return EndEditorBuild(steps, built, Outcome<>::Failed(DbFailure::Of(error)));
        }
        if (!more)
            EndEditorBuild(steps, built, Outcome<>::Done());
    });
    steps->start(0);
}

void frmMain::EndEditorBuild(QTimer* steps, const Sequence::Next& built, const Outcome<>& outcome) {
    steps->stop();
    steps->deleteLater();
    session_.readAhead.clear();
    built(outcome);
}

Outcome<> frmMain::TakeRightsAndLinks(const Outcome<MainWindowLoad>& load) {
    try {
        mPerms = std::make_unique<UAPerms>();
        mPerms->AddStaticPermission(QStringLiteral("cmdExit"), true);
        Show(load, {FailedOr(MainWindowPart::Rights, [this](const MainWindowLoad& read) {
                 CallShowingError([&] { mPerms->TakeFormObjects(read.rights); });
             })});
        ApplyControlPermissions();

        ServerMessaging& messaging = *session_.messaging;
        session_.sLocalIP = messaging.PrepareBroadcastChannels(BroadcastAddressSetting());
        // A link refused while the links open is recorded with the login,
        // in one round trip; one refused later has an operation of its own.
        const auto held = std::make_shared<HeldLinkAudits>();
        messaging.ConnectConfigServers(
            session_.sConfigServers,
            ConsoleLinkWiring(session_, &SayConfigServerUnreached, held, &ShowAuditFailures));
        held->open = false;
        work_->start(
            {},
            [access = Access::Of(session_), alongside = held->entries] {
                return WriteLoginAudit(access, alongside);
            },
            ShowAuditFailures);
        rightsIn_ = true;
        work_->showBusy(false);
    } catch (const std::exception& error) {
        return Outcome<>::Failed(DbFailure::Of(error));
    }
    return Outcome<>::Done();
}

void frmMain::ApplyControlPermissions() {
    for (QWidget* control : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        const QString name = control->objectName();
        // Lines have no state of their own to set.
        if (name.isEmpty() || Line1.contains(qobject_cast<QFrame*>(control)))
            continue;
        try {
            control->setEnabled(mPerms->isAllowed(name));
        } catch (...) {
        }
    }
    LabelTitle->setEnabled(true);
}

void frmMain::TakeClicksMadeBeforeRights() {
    for (const QPointer<QPushButton>& button : std::exchange(clicksBeforeRights_, {}))
        if (button && !loadFailed_ && !unloading_)
            button->click();
}

void frmMain::setVisible(bool visible) {
    // A window whose load failed is never shown.
    if (visible && loadFailed_)
        return;
    QWidget::setVisible(visible);
}

void frmMain::cmdExit_Click() {
    if (ReadyToEnd())
        EndNow();
}

void frmMain::EndNow() {
    forms::UnloadAll(session_, this);
    close();
}

void frmMain::closeEvent(QCloseEvent* event) {
    if (!unloading_ && !ReadyToEnd()) {
        event->ignore();
        return;
    }
    event->accept();
    if (unloading_)
        return;
    unloading_ = true;
    // Closed under an open box: the program ends once the box's caller has returned.
    WhenNoBoxIsOpen(this, [this] { Form_Unload(); });
}

namespace {
// "A save for ALICE is still running: wait for it or stop it?"
QString runningWorkQuestion(QStringList running) {
    running.removeDuplicates(); // the steps of one chain
    if (running.size() == 1)
        return running.first() + QStringLiteral(" is still running: wait for it or stop it?");
    QStringList named = running;
    for (qsizetype i = 1; i < named.size(); ++i)
        named[i] = named[i].left(1).toLower() + named[i].mid(1);
    const QString last = named.takeLast();
    return named.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last +
           QStringLiteral(" are still running: wait for them or stop them?");
}
} // namespace

// Wait, Stop or Cancel (stay): a save confirmed is never dropped without a
// word.
bool frmMain::ReadyToEnd() {
    if (endConfirmed_)
        return true;
    if (waitingToEnd_)
        return false;
    const QStringList running = async::Unfinished();
    if (running.isEmpty())
        return endConfirmed_ = true;
    switch (MsgBox(runningWorkQuestion(running), vbYesNoCancel + vbQuestion, {},
                   {QStringLiteral("Wait"), QStringLiteral("Stop"), QStringLiteral("Cancel")})) {
    case vbYes:
        // The program ends once the work has ended and its outcome was shown.
        waitingToEnd_ = true;
        async::WhenNoneUnfinished(this, [this] {
            waitingToEnd_ = false;
            endConfirmed_ = true;
            EndNow();
        });
        return false;
    case vbNo:
        async::CancelUnfinished();
        return endConfirmed_ = true;
    default:
        return false;
    }
}

namespace {

// Logging off within Exit's 10 s: a cancel the server does not answer gives
// its link up 3 s later.
constexpr int kEndActingLimitMs = 3000;
constexpr int kEndActingCommandSeconds = 3;

void logActingNotEnded(const Access& access, const QString& why) {
    QString text = QStringLiteral("QuellborneAdmin: logging off did not end %1's acting on the "
                                  "current database (%2); it ends after the acting idle limit")
                       .arg(access.adminUser, why);
    text.replace(access.actingToken, QStringLiteral("(token)")); // never in a log
    qWarning().noquote() << text;
}

// The administrator's token ends on every session that carries it, as the
// program's last job: the GUI thread goes on meanwhile, the program ends
// when it has ended, failed or been cancelled at the limit.
void EndActingThenEnd(const Access& access) {
    if (access.actingToken.isEmpty()) {
        End();
        return;
    }
    // The program ends at End(), not as its last window closes: the event
    // loop would end at once and stop the job.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    const async::Handle logOff = async::Run(
        qApp, [access] { return EndActing(access, kEndActingCommandSeconds); },
        [access](const Outcome<>& ended) {
            if (ended.isCancelled())
                logActingNotEnded(access, QStringLiteral("no answer in time"));
            else if (ended.isFailed())
                logActingNotEnded(access, QString::number(ended.failure().number) +
                                              QLatin1Char(' ') + ended.failure().description);
            End();
        },
        QStringLiteral("Logging off"));
    if (logOff.ended() == async::Ended::Cancelled) { // the runner has stopped: no outcome comes
        logActingNotEnded(access, QStringLiteral("the program was stopping"));
        End();
        return;
    }
    QTimer::singleShot(kEndActingLimitMs, qApp, [logOff] { logOff.cancel(); });
}

} // namespace

void frmMain::Form_Unload() {
    RememberNow(this); // the program ends before the window would hide
    StopLoadingTraderList(session_);
    try {
        session_.messaging->CloseConfigServers();
    } catch (...) {
    }
    mPerms.reset();
    forms::UnloadSingles(session_, kUnloadAtEnd);
    const Access access = Access::Of(session_);
    session_.CloseSharedConnections();
    bFormLoaded = false;
    // The console never owns the application mutex, so there is nothing to
    // release; its handle stays open until the process ends.
    EndActingThenEnd(access);
}

void RegisterMainWindow(Session& session) {
    forms::Register(session, QStringLiteral("frmMain"), [](Session& made) -> QWidget* {
        auto* window = new frmMain(made);
        forms::Adopt(made, window); // loaded from the start of its load
        window->Form_Load();
        return window;
    });
}

} // namespace qb
