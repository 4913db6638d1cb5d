#include "qb/frmUserMgmt.h"

#include "qb/Access.h"
#include "qb/AccessKeys.h"
#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/EditorOperations.h"
#include "qb/EditorSection.h"
#include "qb/Forms.h"
#include "qb/KeyTyping.h"
#include "qb/MainWindowLoad.h"
#include "qb/Marks.h"
#include "qb/Session.h"
#include "qb/SharedLists.h"
#include "qb/ShowOutcome.h"
#include "qb/TextFit.h"
#include "qb/TraderLogoff.h"
#include "qb/UAPerms.h"
#include "qb/VbRuntime.h"
#include "qb/WindowFocus.h"
#include "qb/WindowWork.h"
#include "qb/frmChangeTraderPassword.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qb {

namespace {

constexpr int kTagRole = Qt::UserRole;     // a tree node's frame id
constexpr int kKeyRole = Qt::UserRole + 1; // a tree node's key ("R" for the root)

QPushButton* button(QWidget* parent, const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

void fillCombo(QComboBox* combo, const QStringList& items) {
    if (!combo)
        return;
    combo->clear();
    combo->addItems(items);
    combo->setCurrentIndex(-1);
}

} // namespace

// ---------------------------------------------------------------- window

frmUserMgmt::frmUserMgmt(Session& session, QWidget* parent, Build build)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowCloseButtonHint),
      session_(session), work_(new WindowWork(this)) {
    setObjectName(QStringLiteral("frmUserMgmt"));
    setWindowTitle(QStringLiteral("User Management"));
    BuildLayout();
    if (build == Build::Whole)
        while (buildNextStep()) {
        }
}

bool frmUserMgmt::buildNextStep() {
    const QList<SectionInfo>& table = SectionTable();
    if (sectionsBuilt_ < table.size()) {
        AddSection(table[sectionsBuilt_++]);
        return true;
    }
    if (!built_) {
        built_ = true;
        FinishBuild();
    }
    return false;
}

void frmUserMgmt::FinishBuild() {
    sectionArea_->setMinimumSize(sectionPlace_);
    // The look-up's captions clash with no section's keys; a section's with
    // no key of the window around it.
    GiveCaptionsAccessKeys(this, AccessKeysIn(this), sectionArea_);
    const QSet<QChar> windowKeys = AccessKeysIn(this, sectionArea_);
    for (EditorSection* frame : sections_)
        GiveCaptionsAccessKeys(frame, windowKeys);
    // Before any trader, the empty Account frame, as a node click then shows.
    for (EditorSection* frame : sections_)
        frame->setVisible(frame->frameId() == 1);
    resize(SizeOnScreen(this, sizeHint()));
    Form_Load();
    // A return from a box is no activation: the keys go on where they went.
    OnWindowActivation(this, [this] {
        if (treeUserSettings->isEnabled())
            treeUserSettings->setFocus();
        if (txtUser->isEnabled() && isAllowed(QStringLiteral("txtUser")))
            txtUser->setFocus();
    });
}

frmUserMgmt::~frmUserMgmt() = default;

void frmUserMgmt::BuildLayout() {
    auto* rows = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    auto* searchLabel = new QLabel(QStringLiteral("Search Trader:"), this);
    top->addWidget(searchLabel);
    txtUser = new QLineEdit(this);
    txtUser->setObjectName(QStringLiteral("txtUser"));
    txtUser->setFixedWidth(110);
    searchLabel->setBuddy(txtUser);
    HoldAtMost(txtUser, 15); // the lookup value's width
    FitToCharacters(txtUser, 15);
    TypeInCapitals(txtUser);
    txtUser->installEventFilter(this);
    top->addWidget(txtUser);
    top->addStretch();
    cmdCopySettings = button(this, "cmdCopySettings", "Copy &Settings");
    cmdPositions = button(this, "cmdPositions", "&Open Positions");
    cmdLogoff = button(this, "cmdLogoff", "&Logoff");
    cmdDisableID = button(this, "cmdDisableID", "&Disable ID");
    for (QPushButton* b : {cmdCopySettings, cmdPositions, cmdLogoff, cmdDisableID})
        top->addWidget(b);
    rows->addLayout(top);

    auto* status = new QHBoxLayout;
    status->addWidget(new QLabel(QStringLiteral("Account Status:"), this));
    lblAccStatus = new QLabel(this);
    lblAccStatus->setObjectName(QStringLiteral("lblAccStatus"));
    QFont bold = lblAccStatus->font();
    bold.setBold(true);
    lblAccStatus->setFont(bold);
    QPalette green = lblAccStatus->palette();
    green.setColor(QPalette::WindowText, QColor(0, 128, 0));
    lblAccStatus->setPalette(green);
    status->addWidget(lblAccStatus);
    status->addStretch();
    // A look-up or a save that waits shows its Cancel here.
    status->addWidget(work_->busyBar());
    rows->addLayout(status);

    auto* middle = new QHBoxLayout;
    treeUserSettings = new QTreeWidget(this);
    treeUserSettings->setObjectName(QStringLiteral("treeUserSettings"));
    treeUserSettings->setHeaderHidden(true);
    treeUserSettings->setColumnCount(1);
    treeUserSettings->setFixedWidth(170);
    connect(treeUserSettings, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* node, int) { OnNodeClicked(node); });
    // Moving through the tree with the keys shows the sections as clicks do
    // (a click changes the current node on its press and is handled on its release).
    // The first current node comes with the focus, not from a choice: it loads nothing.
    treeUserSettings->viewport()->installEventFilter(this);
    connect(treeUserSettings, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* node, QTreeWidgetItem* previous) {
                if (!selectingNode_ && !treeMouseDown_ && node && previous)
                    OnNodeClicked(node);
            });
    middle->addWidget(treeUserSettings);
    sectionArea_ = new QWidget(this);
    auto* stack = new QGridLayout(sectionArea_);
    stack->setContentsMargins(0, 0, 0, 0);
    middle->addWidget(sectionArea_, 1);
    rows->addLayout(middle, 1);

    auto* bottom = new QHBoxLayout;
    cmdChangePassword = button(this, "txtPassword", "Change &Password");
    cmdNewUser = button(this, "cmdNewUser", "C&reate Users");
    cmdNewUserWizard = button(this, "cmdNewUserWizard", "New User &Wizard");
    cmdReportHeader = button(this, "cmdReportHeader", "Report &Header");
    cmdNewRUXAUser = button(this, "cmdNewRUXAUser", "RUXA Confi&gurations");
    cmdRefresh = button(this, "cmdRefresh", "Re&fresh");
    cmdUpdate = button(this, "cmdUpdate", "&Update");
    cmdExit = button(this, "cmdExit", "&Close");
    bottom->addWidget(cmdChangePassword);
    bottom->addWidget(cmdNewUser);
    bottom->addWidget(cmdNewUserWizard);
    bottom->addWidget(cmdReportHeader);
    bottom->addWidget(cmdNewRUXAUser);
    bottom->addStretch();
    bottom->addWidget(cmdRefresh);
    bottom->addWidget(cmdUpdate);
    bottom->addWidget(cmdExit);
    rows->addLayout(bottom);

    connect(cmdExit, &QPushButton::clicked, this, [this] { OnExit(); });
    connect(cmdUpdate, &QPushButton::clicked, this, [this] { SaveAll(); });
    connect(cmdRefresh, &QPushButton::clicked, this, [this] { Refresh(); });
    connect(cmdChangePassword, &QPushButton::clicked, this, [this] { OnChangePassword(); });
    connect(cmdCopySettings, &QPushButton::clicked, this, [this] { OnCopySettings(); });
    connect(cmdNewUser, &QPushButton::clicked, this, [this] { OnNewUser(); });
    connect(cmdNewUserWizard, &QPushButton::clicked, this, [this] { OnNewUserWizard(); });
    connect(cmdReportHeader, &QPushButton::clicked, this, [this] { OnReportHeader(); });
    connect(cmdNewRUXAUser, &QPushButton::clicked, this, [this] { OnNewRUXAUser(); });
    connect(cmdPositions, &QPushButton::clicked, this, [this] { OnPositions(); });
    SetUpTraderButtons(*this);

    // Exactly Ctrl and Shift with W.
    webShortcut_ = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_W), this);
    webShortcut_->setContext(Qt::WindowShortcut);
    connect(webShortcut_, &QShortcut::activated, this, [this] { OnWebPermissionManager(); });
}

EditorSection* frmUserMgmt::section(int frameId) const {
    for (EditorSection* frame : sections_)
        if (frame->frameId() == frameId)
            return frame;
    return nullptr;
}

bool frmUserMgmt::isAllowed(const QString& name) const {
    return UAPermissions && UAPermissions->isAllowed(name);
}

QString frmUserMgmt::AboutTrader(const QString& question) const {
    return question + kCrLf + kCrLf + QStringLiteral("Trader: ") + Trim(msUser);
}

QTreeWidgetItem* frmUserMgmt::rootNode() const {
    return treeUserSettings->topLevelItemCount() > 0 ? treeUserSettings->topLevelItem(0) : nullptr;
}

// ---------------------------------------------------------------- load

void frmUserMgmt::Form_Load() {
    formLoaded_ = true;
    QStringList offices;
    const QList<OfficeRecord>& officeList = session_.aOffices;
    for (const OfficeRecord& office : officeList)
        offices << office.Name;
    fillCombo(control<QComboBox>(QStringLiteral("cmbOffice")), offices);
    fillCombo(control<QComboBox>(QStringLiteral("txtUserType")),
              {QStringLiteral("ira"), QStringLiteral("csh"), QStringLiteral("mgn"),
               QStringLiteral("day"), QStringLiteral("irm")});
    fillCombo(control<QComboBox>(QStringLiteral("txtFirm")), session_.dictMPIDColor.Keys());

    UAPermissions = std::make_unique<UAPerms>();
    SectionsFormLoad();
    fillCombo(control<QComboBox>(QStringLiteral("cboClearFirm")),
              session_.dictClearingFirmCode.Keys());
    fillCombo(control<QComboBox>(QStringLiteral("cboAdjType")),
              {QStringLiteral("R"), QStringLiteral("C")});
    fillCombo(control<QComboBox>(QStringLiteral("cmbMarket")),
              {QStringLiteral("<None>"), QStringLiteral("AMEX"), QStringLiteral("ARCA"),
               QStringLiteral("DATA BUNDLE"), QStringLiteral("DJ INDICES"),
               QStringLiteral("FUTINDEX"), QStringLiteral("NASDAQ"), QStringLiteral("NEWS"),
               QStringLiteral("NYSE"), QStringLiteral("NYSE OB"), QStringLiteral("OPTIONS"),
               QStringLiteral("LIQ FEE")});
    fillCombo(control<QComboBox>(QStringLiteral("cmbTraderType")),
              {QStringLiteral("Pro"), QStringLiteral("NonPro")});

    blCommissionExists = false;
    blLoading = false;
    if (auto* discount = control<QDateEdit>(QStringLiteral("dtpDiscount"))) {
        discount->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
        discount->setDate(QDate::currentDate());
    }
    if (EditorSection* account = section(1))
        colorAccountFrame = account->palette().color(QPalette::Window);
    msOtherKeyList = QStringLiteral("MaxLimitLevel2s,AlertsLimit,ListOrderLimit,MaxLimitAlerts,"
                                    "MaxLimitWatchlistRows,") +
                     QStringLiteral("MaxLimitOptionChains,MaxLimitBooks,MaxLimitRandFs,"
                                    "GrayBoxL1LimitAbs,GrayBoxL2LimitAbs");

    // The rights (and, until it has answered once, the web permissions
    // database) are read off the GUI thread; the controls they govern wait.
    work_->startNamed(
        QStringLiteral("window load"), RightsControls(),
        [access = Access::Of(session_), reachWeb = !webReached_,
         ahead = TakeReadAhead<ObjectRights>(session_, kEditorRightsReadAhead)] {
            return ReadEditorLoad(access, reachWeb, ahead);
        },
        [this](const Outcome<EditorLoad>& load) {
            Show(load, {ShownIn(EditorLoadPart::Web,
                                [](const DbFailure& web) {
                                    ShowWebDBOpenError(web.number, web.description);
                                }),
                        [this](const EditorLoad& read) {
                            webReached_ = webReached_ || read.webReached;
                            return UAPermissions != nullptr; // unloaded meanwhile
                        },
                        FailedOr(EditorLoadPart::Rights,
                                 [this](const EditorLoad& read) {
                                     CallShowingError(
                                         [&] { UAPermissions->TakeFormObjects(read.rights); });
                                 }),
                        [this] { ApplyEditorRights(); }});
            // Without the load the editor goes on with no rights read.
            if (!load.isDone() && UAPermissions) {
                CallShowingError([&] { UAPermissions->TakeFormObjects(ObjectRights()); });
                ApplyEditorRights();
            }
        });
}

void frmUserMgmt::ApplyEditorRights() {
    const bool ruxa = UAPermissions->isAllowed(QStringLiteral("fraRUXA"));
    const bool account = UAPermissions->isAllowed(QStringLiteral("fraAccount"));
    const bool name = UAPermissions->isAllowed(QStringLiteral("txtName"));
    const bool links = UAPermissions->isAllowed(QStringLiteral("fraLinks"));
    const QList<QPair<const char*, bool>> fixed = {
        {"lblRUXA_BrokerId", ruxa},
        {"lblRUXA_Executor", ruxa},
        {"lblRUXA_QuoteServer", ruxa},
        {"lblRUXA_MaxShares", ruxa},
        {"lblRUXA_Exempt", ruxa},
        {"lblRUXA_BpOverride", ruxa},
        {"chkRUXA_UserRights", ruxa},
        {"txtRUXA_BrokerID", ruxa},
        {"txtRUXA_Executor", ruxa},
        {"txtRUXA_QuoteServer", ruxa},
        {"txtRUXA_MaxShares", ruxa},
        {"txtRUXA_ExemptShortSale", ruxa},
        {"txtRUXA_BpOverride", ruxa},
        {"lblMassBPUpdate", true},
        {"chkPlatformQB", account},
        {"chkPlatformM", account},
        {"chkPlatformW", account},
        {"chkPlatformAll", account},
        {"txtUserType", name},
        {"txtLinkDescr", links},
        {"cmdDeleteLink", links},
        {"lblShortRequestInputLimit", account},
        {"txtShortRequestInputLimit", name},
        {"txtPrimaryEmail", name},
        {"txtNyseVan", account},
        {"lblNyseVan", account},
        {"txtFdid", account},
    };
    for (const auto& [control, flag] : fixed)
        UAPermissions->AddStaticPermission(QString::fromLatin1(control), flag);

    ApplyControlPermissions();
    BuildSettingsTree();
    for (const char* name : {"cmdAdjInsert", "cmdInsertRebate"})
        if (QWidget* w = control(QString::fromLatin1(name)))
            w->setEnabled(false);
    cmdUpdate->setEnabled(false);
    // A load after an unload finds the trader of before still loaded.
    traderShown_ = false;
    ShowLoadedTrader();
}

void frmUserMgmt::ShowLoadedTrader() {
    const QString trader = Trim(msUser);
    const bool loaded = !trader.isEmpty();
    if (QTreeWidgetItem* root = rootNode()) {
        root->setText(0, loaded ? trader : kNoOne);
        // The section on screen is the chosen node.
        for (int i = 0; loaded && i < root->childCount(); ++i)
            if (root->child(i)->data(0, kTagRole).toInt() == currentFrame) {
                selectingNode_ = true;
                treeUserSettings->setCurrentItem(root->child(i));
                selectingNode_ = false;
            }
    }
    for (QPushButton* b : {cmdLogoff, cmdRefresh, cmdCopySettings, cmdPositions, cmdChangePassword})
        b->setEnabled(loaded && isAllowed(b->objectName()));
    // Disable ID also waits, after a disable, for the trader's account to load again.
    if (!loaded)
        cmdDisableID->setEnabled(false);
    else if (!traderShown_)
        cmdDisableID->setEnabled(isAllowed(QStringLiteral("cmdDisableID")));
    if (!loaded)
        cmdUpdate->setEnabled(false);
    traderShown_ = loaded;
}

QList<QWidget*> frmUserMgmt::TraderButtons() const {
    return {cmdCopySettings, cmdPositions, cmdLogoff, cmdDisableID};
}

QList<QWidget*> frmUserMgmt::RightsControls() const {
    return {txtUser,          cmdCopySettings, cmdPositions,      cmdLogoff,  cmdDisableID,
            treeUserSettings, sectionArea_,    cmdChangePassword, cmdNewUser, cmdNewUserWizard,
            cmdReportHeader,  cmdNewRUXAUser,  cmdRefresh,        cmdUpdate,  cmdExit};
}

void frmUserMgmt::ApplyControlPermissions() {
    const QList<QWidget*> controls = findChildren<QWidget*>();
    for (QWidget* w : controls) {
        const QString name = w->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
            continue;
        w->setEnabled(isAllowed(name));
    }
    treeUserSettings->setEnabled(true);
    if (QWidget* overview = control(QStringLiteral("lvOverview")))
        overview->setEnabled(true);
    const bool rebateCharge = isAllowed(QStringLiteral("txtRebateCharge"));
    for (const char* name : {"cboChargeType", "Label2"})
        if (QWidget* w = control(QString::fromLatin1(name)))
            w->setEnabled(rebateCharge);
}

void frmUserMgmt::BuildSettingsTree() {
    selectingNode_ = true;
    treeUserSettings->clear();
    auto* root = new QTreeWidgetItem(treeUserSettings, {kNoOne});
    root->setData(0, kKeyRole, QStringLiteral("R"));
    root->setData(0, kTagRole, 0);
    for (int id : TreeOrder()) {
        const SectionInfo* info = FindSection(id);
        if (!isAllowed(QString::fromLatin1(info->frameName)))
            continue;
        auto* node = new QTreeWidgetItem(root, {QString::fromLatin1(info->nodeText)});
        node->setData(0, kTagRole, id);
    }
    root->setExpanded(true);
    selectingNode_ = false;
    if (!isAllowed(QStringLiteral("fraRUXA")))
        if (EditorSection* ruxa = section(13))
            ruxa->hide();
    if (!isAllowed(QStringLiteral("fraLinks")))
        if (EditorSection* links = section(15))
            links->hide();
}

// ---------------------------------------------------------------- sections

void frmUserMgmt::OnNodeClicked(QTreeWidgetItem* node) {
    int id = node->data(0, kTagRole).toInt();
    makeFrameVisible(id);
}

void frmUserMgmt::makeFrameVisible(int& iFrameID) {
    for (EditorSection* frame : sections_)
        frame->hide();
    QTreeWidgetItem* root = rootNode();
    if (!root)
        return;
    if (iFrameID == 0) {
        if (root->childCount() == 0)
            return;
        QTreeWidgetItem* first = root->child(0);
        iFrameID = first->data(0, kTagRole).toInt();
        selectingNode_ = true;
        treeUserSettings->setCurrentItem(first);
        selectingNode_ = false;
    }
    if (Trim(msUser).isEmpty()) {
        requestedFrame_ = iFrameID;
        if (EditorSection* account = section(1)) {
            account->show();
            account->raise();
        }
        return;
    }
    currentFrame = iFrameID;
    EditorSection* frame = section(iFrameID);
    if (!frame)
        return;
    frame->show();
    frame->raise();
    frame->OnVisit();
    if (!dictLoadedSections)
        dictLoadedSections.emplace();
    if (dictLoadedSections->Exists(frame->sectionKey()))
        return;
    // The first visit of Rates opens its filters whatever the rights say.
    RunSectionLoaders(frame,
                      iFrameID == 6 ? [this] { EnableRatesFilters(); } : std::function<void()>());
}

EditorSection* frmUserMgmt::sectionToShow() {
    if (currentFrame != 0)
        return section(currentFrame);
    if (requestedFrame_ != 0)
        return section(requestedFrame_);
    QTreeWidgetItem* root = rootNode();
    if (!root || root->childCount() == 0)
        return nullptr;
    return section(root->child(0)->data(0, kTagRole).toInt());
}

void frmUserMgmt::EnableRatesFilters() {
    for (const char* name :
         {"cmbMarketFilterRates", "cmbLiquidityFilterRates", "cmbListingFilterRates",
          "cmbETFFilterRates", "cmbChargeFilterRates", "cmbChargeTypeFilterRates",
          "cmbSlidingFilterRates", "chargesReset", "cmbMarketFilterRebates",
          "cmbLiquidityFilterRebates", "cmbListingFilterRebates", "cmbETFFilterRebates",
          "cmbRebateFilterRebates", "cmbScheduleFilterRebates", "rebatesReset"})
        if (QWidget* w = control(QString::fromLatin1(name)))
            w->setEnabled(true);
    if (QWidget* w = control(QStringLiteral("cmdReplicateCharges")))
        w->setEnabled(isAllowed(QStringLiteral("UpdateCommRates")));
    if (QWidget* w = control(QStringLiteral("cmdReplicateRebates")))
        w->setEnabled(isAllowed(QStringLiteral("UpdateAdminRebates")));
}

void frmUserMgmt::RunSectionLoaders(EditorSection* frame, std::function<void()> afterwards) {
    ResetFrameTags(frame);
    // Recorded whatever the loaders will do, and at once: the section is read
    // once per trader, also when it is shown again while its load runs.
    if (!dictLoadedSections)
        dictLoadedSections.emplace();
    if (!dictLoadedSections->Exists(frame->sectionKey()))
        dictLoadedSections->Add(frame->sectionKey(), 1);
    // What waited for a load that this one replaces waits for this one.
    QList<std::function<void()>>& after = afterLoad_[frame];
    if (afterwards)
        after.append(std::move(afterwards));
    if (!CallShowingError([&] { frame->RunLoaders(); }))
        SectionLoadEnded(frame);
}

void frmUserMgmt::SectionLoadEnded(EditorSection* frame) {
    FitListColumns(frame);
    const QList<std::function<void()>> after = afterLoad_.take(frame);
    for (const std::function<void()>& step : after)
        step();
}

void frmUserMgmt::FitListColumns(EditorSection* frame) {
    for (QAbstractItemView* list : frame->findChildren<QAbstractItemView*>())
        FitColumnsToContents(list);
}

void frmUserMgmt::SectionLoadDropped(EditorSection* frame) {
    afterLoad_.remove(frame);
}

void frmUserMgmt::EnsureSectionLoaded(int frameId, std::function<void()> then) {
    EditorSection* frame = section(frameId);
    if (!frame || Trim(msUser).isEmpty())
        return then();
    if (afterLoad_.contains(frame)) {
        afterLoad_[frame].append(std::move(then)); // its load runs: after it
        return;
    }
    if (dictLoadedSections && dictLoadedSections->Exists(frame->sectionKey()))
        return then();
    RunSectionLoaders(frame, std::move(then));
}

void frmUserMgmt::ResetFrameTags(QWidget* frame) {
    marks::ResetFrameTags(frame);
}

// ---------------------------------------------------------------- marks

void frmUserMgmt::EnableUpdateByRight() {
    // An edit of the empty frames shown before any trader has no one to save for.
    cmdUpdate->setEnabled(isAllowed(QStringLiteral("cmdUpdate")) && !Trim(msUser).isEmpty());
}

void frmUserMgmt::MarkEdited(QObject* control) {
    marks::SetTag(control, QStringLiteral("1"));
    for (QObject* up = control; up; up = up->parent())
        if (auto* frame = qobject_cast<EditorSection*>(up)) {
            marks::SetTag(frame, QStringLiteral("1"));
            break;
        }
    EnableUpdateByRight();
}

void frmUserMgmt::MarkRow(QTreeWidgetItem* row) {
    if (!row)
        return;
    marks::SetRowTag(row, 1);
    MarkEdited(row->treeWidget());
}

bool frmUserMgmt::HasUnsavedMarks() const {
    for (const QString& name : account::SaveOrder())
        if (marks::IsMarked(findChild<QObject*>(name)))
            return true;
    return false;
}

void frmUserMgmt::DisableUpdateUnlessMarked() {
    if (!HasUnsavedMarks())
        cmdUpdate->setEnabled(false);
}

void frmUserMgmt::ClearSavedMarks(QObject* holder) {
    marks::ClearSavedMarks(holder);
}

// ---------------------------------------------------------------- events

bool frmUserMgmt::eventFilter(QObject* watched, QEvent* e) {
    if (watched == treeUserSettings->viewport()) {
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick)
            treeMouseDown_ = true;
        else if (e->type() == QEvent::MouseButtonRelease)
            treeMouseDown_ = false;
    }
    if (watched == txtUser && TxtUserEvent(e))
        return true;
    return QWidget::eventFilter(watched, e);
}

void frmUserMgmt::showEvent(QShowEvent* e) {
    if (!formLoaded_)
        Form_Load();
    QWidget::showEvent(e);
}

void frmUserMgmt::closeEvent(QCloseEvent* e) {
    if (!Unload()) {
        e->ignore();
        return;
    }
    // Closed through its frame the window only unloads: the trader and the
    // sections' contents stay for its next showing. Whoever unloads it for
    // good (the program's end) releases it himself.
    setAttribute(Qt::WA_DeleteOnClose, false);
    e->accept();
}

bool frmUserMgmt::Unload() {
    if (!formLoaded_) {
        FinishUnload();
        return true;
    }
    // The answer comes at once, unless the edits are saved first: then the
    // window unloads at the end of a save that went through.
    auto answered = std::make_shared<int>(0);
    ConfirmSaveChanges([this, answered](int answer) {
        if (*answered == -1) {
            if (answer != 2)
                FinishUnload();
            return;
        }
        *answered = answer;
    });
    if (*answered == 0) {
        *answered = -1;
        return false;
    }
    if (*answered == 2)
        return false;
    FinishUnload();
    return true;
}

void frmUserMgmt::FinishUnload() {
    if (formLoaded_)
        makeFrameVisible(10);
    UAPermissions.reset();
    dictLoadedSections.reset();
    formLoaded_ = false;
    if (lookup_)
        lookup_->cancel(); // its picker would open over no window
    // The window stays for its next showing: what it was reading, and the
    // steps waiting on its section loads, would reach no one.
    work_->cancelReads();
    afterLoad_.clear();
    hide();
}

void frmUserMgmt::OnExit() {
    ConfirmSaveChanges([this](int answer) {
        if (answer != 2)
            hide();
    });
}

void frmUserMgmt::OnChangePassword() {
    // The reset dialog reads the trader box: it names the loaded trader, not
    // an id typed there and never looked up.
    if (!Trim(msUser).isEmpty())
        txtUser->setText(Trim(msUser));
    work_->afterTraderList(session_, {cmdChangePassword}, [this] {
        if (IsAllowedTrader(session_, txtUser->text()))
            forms::LoadKept<frmChangeTraderPassword>(session_).ShowModal(this);
    });
}

} // namespace qb
