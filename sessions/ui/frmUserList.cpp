/*
 * Shows who is logged in, in one of two views that Form_Load picks from the session's
 * iUserListMode: mode 2 gives two plain lists for one host, other values a table with filters,
 * sorting and searches. For the table, a first read brings offices and logins together, and later
 * refreshes stream only logins in batches. Both paths go through BeginLogins, TakeLogins and
 * OnRefreshEnd, sharing resultStarted_ and resultOpen_ to tell an unfinished load from a finished
 * one. The host view takes its host and code from the open server management window.
 */
#include "qb/frmUserList.h"

#include "qb/Access.h"
#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/Forms.h"
#include "qb/KeyTyping.h"
#include "qb/NamedControls.h"
#include "qb/ServerHosts.h"
#include "qb/Session.h"
#include "qb/SessionCalls.h"
#include "qb/SessionOperations.h"
#include "qb/SessionsUi.h"
#include "qb/VbRuntime.h"
#include "qb/WindowMemory.h"
#include "qb/WindowWork.h"
#include "qb/WorkstationLocale.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeView>
#include <QVBoxLayout>

#include <tuple>
#include <utility>

namespace qb {

namespace {
constexpr int kHostIdWidth = 8;

QLabel* NamedLabel(QWidget* parent, const char* name, const QString& text = {}) {
    return Named(new QLabel(text, parent), name);
}

// The general date: the short date and the long time (without a time zone).
QString GeneralDateText(const QDateTime& moment) {
    // The locale's long time format may end in a zone mark, which a bare QTime cannot fill. The
    // pattern removes it with the blanks before it, so "h:mm:ss AP t" becomes "h:mm:ss AP".
    QString format = QLocale().timeFormat(QLocale::LongFormat);
    format.remove(QRegularExpression(QStringLiteral("\\s*t+")));
    return ShortDate(moment.date()) + u' ' + QLocale().toString(moment.time(), format);
}

// Pads the id to eight characters so the offices line up in a fixed-width font: "ABC" and "NY"
// give "ABC", five blanks, "NY". leftJustified does not cut a longer id, which pushes its office
// to the right instead.
QString HostLine(const QString& id, const QString& office) {
    return Trim(id).leftJustified(kHostIdWidth, u' ') + Trim(office);
}

// The window that opened the host view: server host management.
QWidget* HostViewOpener(Session& session) {
    // Matches by object name, so the name set in the frmServers constructor has to stay the same.
    // The result is null when that window is not loaded, and the caller must allow for it.
    for (QWidget* window : forms::Loaded(session))
        if (window->objectName() == QLatin1String("frmServers"))
            return window;
    return nullptr;
}
} // namespace

frmUserList::frmUserList(Session& session, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      session_(session), work_(new WindowWork(this)) {
    setObjectName(QStringLiteral("frmUserList"));
    setWindowTitle(QStringLiteral("Users"));
    // Both views are built whatever the mode, because Form_Load shows or hides them and needs the
    // two frames to exist.
    BuildListView();
    BuildHostView();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(fraListView);
    layout->addWidget(fraHostView);
    // Gives 952 by 493 pixels for the table; the host view narrows this to 641 in Form_Load.
    resize(14280 / 15, 7395 / 15);

    query_.setKeepConnection(true); // Refresh reads the same rows again
    // Runs at the end of each streamed refresh. The failure, if any, is shown first, and
    // OnRefreshEnd then releases the controls for every outcome.
    connect(&query_, &BackgroundQuery::finished, this, [this](async::Ended outcome) {
        Show(query_.outcome());
        OnRefreshEnd(outcome);
    });
    Form_Load();
}

frmUserList::~frmUserList() = default;

// Builds the table view with its filters, search boxes and counters, and wires them up. The table
// displays model_ directly, so the later methods change the model and not the view.
void frmUserList::BuildListView() {
    fraListView = Named(new QFrame(this), "fraListView");
    fraListView->setFrameShape(QFrame::NoFrame);
    cmbOfficeFilter = NamedDropDown(fraListView, "cmbOfficeFilter", 12);
    cmbAppFilter = NamedDropDown(fraListView, "cmbAppFilter", 12);
    cmbQSFilter = NamedDropDown(fraListView, "cmbQSFilter", 12);
    cmbEXFilter = NamedDropDown(fraListView, "cmbEXFilter", 12);
    lvUsers =
        ReportListView(fraListView, "lvUsers", &model_, {80, 110, 110, 100, 120, 110, 60, 100});
    lvUsers->setSelectionMode(QAbstractItemView::SingleSelection);
    lvUsers->header()->setSortIndicatorShown(true);
    lvUsers->header()->setSortIndicator(0, Qt::AscendingOrder);
    lvUsers->header()->setStretchLastSection(true);
    txtID = Named(new QLineEdit(fraListView), "txtID");
    txtHost = Named(new QLineEdit(fraListView), "txtHost");
    lblCount = NamedLabel(fraListView, "lblCount");
    // Label i belongs to port kFirstCountedPort + i; ShowCounters relies on the same offset when
    // it rewrites the texts.
    for (int i = 0; i < kCountedPorts; ++i) {
        const QString port = QString::number(kFirstCountedPort + i);
        lblPort[i] =
            new QLabel(QStringLiteral("Port ") + port + QStringLiteral(": 0"), fraListView);
        lblPort[i]->setObjectName(QStringLiteral("lblPort") + port);
    }
    lblFilter = NamedLabel(fraListView, "lblFilter");
    lblLastRefresh = NamedLabel(fraListView, "lblLastRefresh");
    cmdRefresh = CommandButton(fraListView, "cmdRefresh", QStringLiteral("Refresh"));
    cmdClear = CommandButton(fraListView, "cmdClear", QStringLiteral("Clear Filters"));
    cmdClose = CommandButton(fraListView, "cmdClose", QStringLiteral("Close"));

    auto* filters = new QHBoxLayout;
    const std::pair<const char*, QComboBox*> labelled[] = {{"Office", cmbOfficeFilter},
                                                           {"FrontEnd", cmbAppFilter},
                                                           {"QS", cmbQSFilter},
                                                           {"Executor", cmbEXFilter}};
    for (auto [caption, box] : labelled) {
        auto* label = new QLabel(QString::fromLatin1(caption), fraListView);
        label->setBuddy(box);
        filters->addWidget(label);
        filters->addWidget(box, 1);
    }
    auto* below = new QGridLayout;
    below->addWidget(new QLabel(QStringLiteral("Find ID:"), fraListView), 0, 0);
    below->addWidget(txtID, 0, 1);
    below->addWidget(new QLabel(QStringLiteral("Find Host:"), fraListView), 1, 0);
    below->addWidget(txtHost, 1, 1);
    below->addWidget(lblCount, 0, 2);
    auto* ports = new QHBoxLayout;
    for (QLabel* label : lblPort)
        ports->addWidget(label);
    below->addLayout(ports, 1, 2);
    below->addWidget(new QLabel(QStringLiteral("Filtered?"), fraListView), 0, 3);
    below->addWidget(lblFilter, 0, 4);
    below->addWidget(new QLabel(QStringLiteral("Last Refresh:"), fraListView), 1, 3);
    below->addWidget(lblLastRefresh, 1, 4);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* button : {cmdRefresh, cmdClear, cmdClose})
        buttons->addWidget(button);
    auto* frame = new QVBoxLayout(fraListView);
    frame->addLayout(filters);
    frame->addWidget(lvUsers, 1);
    frame->addLayout(below);
    frame->addLayout(buttons);

    // This order, office, front end, quote server, executor, gives each box its number.
    // Filter_Click repeats it and filterIndex_ is indexed by it, so all three must change
    // together.
    const std::array<QComboBox*, 4> lists = {cmbOfficeFilter, cmbAppFilter, cmbQSFilter,
                                             cmbEXFilter};
    // The activated signal comes only from the user's own choice. Filling or resetting the boxes
    // in code therefore triggers no filtering, and the methods that do so call ApplyFilters
    // themselves where it is needed.
    for (int which = 0; which < 4; ++which)
        connect(lists[which], &QComboBox::activated, this, [this, which] { Filter_Click(which); });
    connect(cmdRefresh, &QPushButton::clicked, this, &frmUserList::RefreshWhoIsOn);
    connect(cmdClear, &QPushButton::clicked, this, &frmUserList::cmdClear_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(lvUsers->header(), &QHeaderView::sectionClicked, this,
            &frmUserList::lvUsers_ColumnClick);

    TypeInCapitals(txtID);
    TypeInCapitals(txtHost);
    // FindRow is reached only on Enter. The ID search passes false and the host search below
    // passes true for otherColumns, which is the only difference besides the refusal text.
    FilterKeys(txtID, [this](QKeyEvent* key) {
        return IsEnter(key) && FindRow(txtID, false, QStringLiteral("Cannot find requested ID"));
    });
    FilterKeys(txtHost, [this](QKeyEvent* key) {
        return IsEnter(key) && FindRow(txtHost, true, QStringLiteral("Cannot find requested host"));
    });
    // The row last released on with the left button alone is the one a
    // double click opens.
    lvUsers->viewport()->installEventFilter(this);
}

void frmUserList::BuildHostView() {
    fraHostView = new QWidget(this);
    // The padded ids from HostLine line up only in a fixed-width font; the style hint asks for
    // another such font where Courier New is missing.
    QFont fixed(QStringLiteral("Courier New"));
    fixed.setStyleHint(QFont::TypeWriter);
    lstUsers = NamedList(fraHostView, "lstUsers", QAbstractItemView::SingleSelection);
    lstQBUsers = NamedList(fraHostView, "lstQBUsers", QAbstractItemView::SingleSelection);
    for (QListWidget* list : {lstUsers, lstQBUsers})
        list->setFont(fixed);
    lblQBUsers = NamedLabel(fraHostView, "lblQBUsers");
    lblUsers = NamedLabel(fraHostView, "lblUsers", QStringLiteral("Users logged :"));
    txtFindName = Named(new QLineEdit(fraHostView), "txtFindName");
    cmdExit = CommandButton(fraHostView, "cmdExit", QStringLiteral("&Close"));

    auto* grid = new QGridLayout(fraHostView);
    grid->addWidget(new QLabel(QStringLiteral("Trader Id    Office"), fraHostView), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Trader Id    Office"), fraHostView), 0, 1);
    grid->addWidget(lstUsers, 1, 0);
    grid->addWidget(lstQBUsers, 1, 1);
    grid->addWidget(lblQBUsers, 2, 0, 1, 2);
    grid->addWidget(lblUsers, 3, 0);
    grid->addWidget(new QLabel(QStringLiteral("Search by ID"), fraHostView), 4, 0);
    grid->addWidget(txtFindName, 5, 0);
    grid->addWidget(cmdExit, 5, 1, Qt::AlignRight);
    // Hidden until Form_Load finds mode 2, so the table view is the default.
    fraHostView->hide();

    TypeInCapitals(txtFindName);
    // The box is cleared after each search, whether or not it found anything, ready for the next
    // id. An empty box is not searched at all.
    FilterKeys(txtFindName, [this](QKeyEvent* key) {
        if (!IsEnter(key) || txtFindName->text().isEmpty())
            return false;
        FindUser();
        txtFindName->clear();
        return true;
    });
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
}

// Reads the mode once and keeps it. Whoever opens the window must set iUserListMode beforehand, as
// a later change has no effect on this window.
void frmUserList::Form_Load() {
    mode_ = session_.iUserListMode;
    if (mode_ == 2) {
        fraListView->hide();
        fraHostView->show();
        lblUsers->hide();
        resize(9615 / 15, 7395 / 15);
        LoadHostUsers();
        return;
    }
    // The offices with the logins: only their traders are listed.
    work_->start(
        listControls(), [access = Access::Of(session_)] { return ReadUserListOpening(access); },
        [this](const Outcome<UserListOpening>& read) {
            // A failed read keeps the traders read before the failure. The
            // logins are read with the offices: a failure of the whole read
            // is theirs too, shown once.
            if (Show(read, {WhoIsOnPart::Offices,
                            [this](const UserListOpening& opening) {
                                // The offices go into the model before any login rows, since they
                                // decide which traders are listed. BeginLogins follows so that
                                // TakeOpeningLogins starts from a clean state.
                                model_.setOffices(opening.offices);
                                BeginLogins();
                            },
                            WhoIsOnPart::Logins,
                            [this](const UserListOpening& opening) {
                                TakeOpeningLogins(opening.logins);
                            }}) &&
                read.isFailed()) {
                // When the whole read has failed, the view still has to be shown and its controls
                // released, so the same two ends of a load are run here with no rows between them.
                BeginLogins();
                OnRefreshEnd(async::Ended::Failed);
            }
        });
}

// These are the controls that would start or change a load. Close and the two search boxes are
// left out, so they stay usable during a refresh.
QList<QWidget*> frmUserList::listControls() const {
    return {cmdRefresh, cmdClear, cmbOfficeFilter, cmbAppFilter, cmbQSFilter, cmbEXFilter};
}

// ------------------------------------------------------------ who is on

void frmUserList::BeginLogins() {
    fraListView->setVisible(true);
    // resultStarted_ turns true with the first rows of a load and resultOpen_ only after a load
    // has ended well. Clearing both leaves the model alone for now; its new result begins in
    // TakeLogins or OnRefreshEnd.
    resultOpen_ = false;
    resultStarted_ = false;
}

// Called once per batch. The first call of a load begins the new result and the rest only append,
// so three batches mean one beginResult and three appendRows. Without BeginLogins beforehand, the
// rows would be added to the previous result.
void frmUserList::TakeLogins(const ado::Rows& batch) {
    if (!resultStarted_) {
        resultStarted_ = true;
        // The remembered trader was clicked in the earlier rows, so a double click must not open
        // it once new ones arrive.
        clickedUser_.reset();
        model_.beginResult();
    }
    model_.appendRows(batch);
}

// Takes the opening read's logins as one single batch. Missing logins end the load as Failed, and
// an exception while adding them, already shown, ends it as Cancelled. Neither opens the result,
// so the filters are not refilled.
void frmUserList::TakeOpeningLogins(const std::optional<ado::Rows>& logins) {
    if (!logins)
        return OnRefreshEnd(async::Ended::Failed);
    const bool taken = CallShowingError([&] { TakeLogins(*logins); });
    OnRefreshEnd(taken ? async::Ended::Done : async::Ended::Cancelled);
}

// Reads only the logins again; the offices in the model stay those of the opening read. The
// controls disabled here are enabled again by OnRefreshEnd, through the finished connection made
// in the constructor.
void frmUserList::RefreshWhoIsOn() {
    BeginLogins();
    for (QWidget* control : listControls())
        control->setEnabled(false);
    query_.start(Access::Of(session_).like(Db::Backup), StreamWhoIsOn,
                 [this](const ado::Rows& batch) {
                     try {
                         TakeLogins(batch);
                     } catch (const std::exception& error) {
                         // Cancelled before the message is shown, so that the query is not left
                         // running behind an open box after its rows could not be taken.
                         query_.cancel();
                         ShowDBError(error);
                     }
                 });
}

// Every load ends here, from the opening read or from a refresh. Controls and listed rows are
// brought up to date for each outcome, while filters, counters, refresh time and sort follow only
// a load that ended as Done.
void frmUserList::OnRefreshEnd(async::Ended outcome) {
    for (QWidget* control : listControls())
        control->setEnabled(true);
    model_.showListed(); // also the rows of a load that ended early
    if (outcome == async::Ended::Done) {
        // Done without a single batch means the query found no rows. The new result is begun here,
        // because TakeLogins, which otherwise does it, was never called.
        if (!resultStarted_)
            model_.beginResult();
        resultOpen_ = true;
        lblFilter->setText(QStringLiteral("No"));
        lblLastRefresh->setText(GeneralDateText(QDateTime::currentDateTime()));
        // Refilling puts every filter back to its blank entry, which is why lblFilter was set to
        // "No" just above.
        FillFilterLists();
        ShowCounters();
        // The list opens in the sort the administrator left it in; a refresh
        // after that sorts by trader.
        auto [column, order] = std::pair{int(WhoIsOnModel::TraderId), Qt::AscendingOrder};
        // exchange returns the old flag and sets it, so the kept sort is looked up only the first
        // time this point is reached. A failed first load does not use it up, as it never gets
        // into this branch.
        if (!std::exchange(sortPutBack_, true))
            if (const auto kept = RememberedSort(lvUsers))
                std::tie(column, order) = *kept;
        // The model sorts the rows and the header only draws the arrow, so both have to be given
        // the same column and order.
        model_.sortBy(column, order);
        lvUsers->header()->setSortIndicator(column, order);
    }
}

void frmUserList::FillFilterLists() {
    const std::array<std::pair<QComboBox*, const QStringList*>, 4> lists = {{
        {cmbOfficeFilter, &model_.officeValues()},
        {cmbAppFilter, &model_.frontEndValues()},
        {cmbQSFilter, &model_.quoteServerValues()},
        {cmbEXFilter, &model_.executorValues()},
    }};
    for (auto [box, values] : lists) {
        // Works on a copy, because the model's own value list is const and must not gain the blank
        // entry.
        QStringList entries = *values;
        entries.prepend(QStringLiteral(" "));
        // ApplyFilters takes position 0 to mean "no filter", so the blank entry has to come out
        // first in this sort.
        WhoIsOnModel::SortEntries(entries);
        box->clear();
        box->addItems(entries);
        box->setCurrentIndex(0);
    }
    // Kept equal to the positions just set in the boxes, or Filter_Click would compare the next
    // choice with an old one.
    filterIndex_.fill(0);
    filtersFilled_ = true;
}

void frmUserList::Filter_Click(int which) {
    const std::array<QComboBox*, 4> lists = {cmbOfficeFilter, cmbAppFilter, cmbQSFilter,
                                             cmbEXFilter};
    const int position = lists[which]->currentIndex();
    // The signal also comes when the user picks the entry already shown. Choosing position 3 twice
    // filters once, and the second time returns here.
    if (position == filterIndex_[which])
        return;
    filterIndex_[which] = position;
    ApplyFilters();
}

// Reads all four boxes each time, so one changed filter is applied together with the others. While
// no load has ended well, it throws the closed-object error, which the guard around it shows to
// the user.
void frmUserList::ApplyFilters() {
    CallShowingError([&] {
        if (!resultOpen_)
            throw RuntimeError(ado::err::ObjectClosed,
                               QStringLiteral("Operation is not allowed when the object is "
                                              "closed."));
        // A box at position 0, or at -1 while it is still empty, sets no condition. With an office
        // chosen and the other three at 0, only the first of the four filters holds a value.
        auto chosen = [](const QComboBox* box) -> std::optional<QString> {
            if (box->currentIndex() <= 0)
                return std::nullopt;
            return box->currentText();
        };
        WhoIsOnFilters filters{chosen(cmbOfficeFilter), chosen(cmbAppFilter), chosen(cmbQSFilter),
                               chosen(cmbEXFilter)};
        model_.applyFilters(filters);
        lblFilter->setText(filters.any() ? QStringLiteral("Yes") : QStringLiteral("No"));
        // Comes after applyFilters because the counters are read from the model as it stands at
        // that moment.
        ShowCounters();
    });
}

// Rewrites every counter from the model. It has to be called after each change to the rows or the
// filters, since nothing here updates the labels by itself.
void frmUserList::ShowCounters() {
    lblCount->setText(QString::number(model_.distinctUsers()) + QStringLiteral(" user(s)"));
    for (int i = 0; i < kCountedPorts; ++i)
        lblPort[i]->setText(QStringLiteral("Port ") + QString::number(kFirstCountedPort + i) +
                            QStringLiteral(": ") +
                            QString::number(model_.portCount(kFirstCountedPort + i)));
}

void frmUserList::cmdClear_Click() {
    // Before a refresh has filled the filters there is nothing to clear.
    if (!filtersFilled_)
        return;
    for (QComboBox* box : {cmbOfficeFilter, cmbAppFilter, cmbEXFilter, cmbQSFilter})
        box->setCurrentIndex(0);
    // Without this, a filter cleared from position 3 would still be remembered as 3, and choosing
    // that entry again would be ignored by Filter_Click.
    filterIndex_.fill(0);
    ApplyFilters();
}

// Turns the present order around whichever column is clicked. After a refresh sorted by trader
// ascending, the first click on any column therefore sorts it descending.
void frmUserList::lvUsers_ColumnClick(int column) {
    const Qt::SortOrder order =
        model_.sortOrder() == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    model_.sortBy(column, order);
    lvUsers->header()->setSortIndicator(column, order);
}

// The result tells whether Enter was dealt with: false for an empty box, true after a search,
// found or not. The text is cleared only on success, so an id that was not found can be corrected.
bool frmUserList::FindRow(QLineEdit* box, bool otherColumns, const QString& refusal) {
    const QString wanted = Trim(box->text());
    if (wanted.isEmpty())
        return false;
    const int row = model_.find(wanted, otherColumns);
    if (row < 0) {
        MsgBox(refusal, vbOKOnly);
        return true;
    }
    const QModelIndex found = model_.index(row, 0);
    // The index names column 0 only; the Rows flag extends the selection to the whole row.
    lvUsers->selectionModel()->setCurrentIndex(found, QItemSelectionModel::ClearAndSelect |
                                                          QItemSelectionModel::Rows);
    lvUsers->scrollTo(found);
    box->clear();
    return true;
}

bool frmUserList::eventFilter(QObject* watched, QEvent* event) {
    if (watched != lvUsers->viewport())
        return QWidget::eventFilter(watched, event);
    // Qt sends press, release, double click, release, so the release of the first click has stored
    // the trader before the double click arrives. Releases of other buttons or with Shift, Ctrl or
    // Alt leave the stored trader unchanged.
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton &&
            !(mouse->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
            // The filter sits on the viewport, so the position is already in the coordinates
            // indexAt expects. The trader's id is stored and not the row number, which sorting or
            // filtering would make point to someone else.
            const QModelIndex at = lvUsers->indexAt(mouse->position().toPoint());
            if (at.isValid())
                clickedUser_ = model_.text(at.row(), WhoIsOnModel::TraderId);
            else
                clickedUser_.reset();
        }
    } else if (event->type() == QEvent::MouseButtonDblClick && clickedUser_) {
        // The trader window and its method are reached by name, so renaming either shows up only
        // when this runs. The event is then reported as handled and the table does not see the
        // double click.
        CallShowingError([&] {
            forms::Invoke(forms::Load(session_, QStringLiteral("frmUserMgmt")), "OpenTrader",
                          Trim(*clickedUser_));
        });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frmUserList::closeEvent(QCloseEvent* event) {
    // Stops a running refresh before the window goes. An exception from cancel is swallowed, so it
    // can never keep the window open.
    try {
        query_.cancel();
    } catch (...) {
    }
    event->accept();
    QWidget::closeEvent(event);
}

// ------------------------------------------------------------ host view

void frmUserList::LoadHostUsers() {
    // Without a server management window the query keeps its default values and is read all the
    // same.
    HostViewQuery query;
    if (QWidget* opener = HostViewOpener(session_)) {
        // Reads by name what cmdShow_Click stored just before creating this window, and whether
        // that window's option asks for logged-on users only.
        query.code = forms::Property(*opener, "sCode").toString();
        query.host = forms::Property(*opener, "sHost").toString();
        if (auto* option = opener->findChild<QAbstractButton*>(QStringLiteral("optLoggedOnUsers")))
            query.loggedOnOnly = option->isChecked();
    }
    work_->start(
        {txtFindName},
        [access = Access::Of(session_), query] { return ReadHostView(access, query); },
        [this, loggedOnOnly = query.loggedOnOnly](const Outcome<HostViewRead>& read) {
            // A list that fails ends the view where it stands.
            Show(read, {WhoIsOnPart::Offices,
                        [this](const HostViewRead& users) { model_.setOffices(users.offices); },
                        [this, loggedOnOnly](const HostViewRead& users) {
                            ListTovrentaUsers(users.tovrenta, loggedOnOnly);
                        },
                        StopAt(WhoIsOnPart::TovrentaUsers),
                        [this, loggedOnOnly](const HostViewRead& users) {
                            ListQuellborneUsers(users.quellborne, loggedOnOnly);
                        },
                        StopAt(WhoIsOnPart::QuellborneUsers),
                        [this](const HostViewRead& users) {
                            // Reached only when both lists have come through, as each StopAt above
                            // ends the sequence on failure. The numbers come from the read and not
                            // from the lists, whose title lines would count as well: 12 and 5
                            // users give "Total: 12 / 5" over 13 and 6 rows.
                            lblQBUsers->setText(
                                QStringLiteral("Total: ") + QString::number(users.tovrenta.size()) +
                                QStringLiteral(" / ") + QString::number(users.quellborne.size()));
                        }});
        });
}

void frmUserList::ListTovrentaUsers(const QList<HostUser>& users, bool loggedOnOnly) {
    lstUsers->clear();
    QStringList left{loggedOnOnly ? QStringLiteral("Tovrenta Users Currently Logged On")
                                  : QStringLiteral("All Tovrenta Users")};
    for (const HostUser& user : users)
        left << HostLine(user.traderId, user.office);
    // The left list keeps itself sorted, its title line among the ids.
    WhoIsOnModel::SortEntries(left);
    lstUsers->addItems(left);
}

// Unlike the left list, this one is not sorted: the title stays on top and the users keep the
// order of the read.
void frmUserList::ListQuellborneUsers(const QList<HostUser>& users, bool loggedOnOnly) {
    lstQBUsers->clear();
    lstQBUsers->addItem(loggedOnOnly ? QStringLiteral("Quellborne Users Currently Logged On")
                                     : QStringLiteral("All Quellborne Users"));
    for (const HostUser& user : users)
        lstQBUsers->addItem(HostLine(user.traderId, user.office));
}

// Selects the first row in each list that begins with the typed text, ignoring case: "ab" finds
// "ABC" followed by its office. The title lines are searched like the others, and a list without a
// match keeps its selection.
void frmUserList::FindUser() {
    const QString wanted = Trim(txtFindName->text());
    for (QListWidget* list : {lstUsers, lstQBUsers}) {
        for (int row = 0; row < list->count(); ++row) {
            QListWidgetItem* item = list->item(row);
            if (item->text().startsWith(wanted, Qt::CaseInsensitive)) {
                list->setCurrentItem(item);
                list->scrollToItem(item);
                // Leaves only the inner loop, so the second list is searched even when the first
                // had a match.
                break;
            }
        }
    }
}

} // namespace qb
