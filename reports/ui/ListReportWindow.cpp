/*
 * Builds the common frame of the list reports: lists and labels stacked in the body, a row of
 * buttons below, and one load that fills the lists. A window built on it adds its parts first and
 * then calls LoadLists; endLoad shows the outcome and emits loaded. Parts appear in the order of
 * the Add calls, and a list must exist before the copy or print button that takes it.
 */
#include "qb/ListReportWindow.h"

#include "qb/Dialogs.h"
#include "qb/Forms.h"
#include "qb/ListCopy.h"
#include "qb/SharedLists.h"
#include "qb/ShowOutcome.h"
#include "qb/TextFit.h"
#include "qb/VbRuntime.h"
#include "qb/WindowWork.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace qb {

ListReportWindow::ListReportWindow(Session& session, const Look& look, QWidget* parent)
    : QWidget(parent, Qt::Window), session_(session), load_(session, this),
      work_(new WindowWork(this)) {
    setObjectName(QString::fromLatin1(look.form));
    setWindowTitle(look.caption);
    // Closing destroys the window, so it must be created with new, and a plain pointer kept to it
    // dangles after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* rows = new QVBoxLayout(this);
    body_ = new QVBoxLayout;
    buttons_ = new QHBoxLayout;
    buttons_->addStretch(1);
    rows->addLayout(body_, 1);
    rows->addLayout(buttons_);
    resize(SizeOnScreen(this, look.size));
    connect(&load_, &ReportLoad::finished, this, &ListReportWindow::endLoad);
}

ReportList* ListReportWindow::AddList(const char* name, QList<ReportColumn> columns,
                                      const ReportListLook& look) {
    auto* list = new ReportList(this, name, std::move(columns), look);
    list->traderSession = &session_; // a traderField admits the session's traders
    body_->addWidget(list, 1);
    return list;
}

QLabel* ListReportWindow::AddLabel(const char* name, const QString& caption) {
    auto* label = new QLabel(caption, this);
    label->setObjectName(QString::fromLatin1(name));
    body_->addWidget(label);
    return label;
}

QPushButton* ListReportWindow::AddButton(const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    // The row ends with the stretch added in the constructor, so count() - 1 is the place just
    // before it: the first button goes to 0, the second to 1, and they stand in the order they
    // were added.
    buttons_->insertWidget(buttons_->count() - 1, button);
    return button;
}

QPushButton* ListReportWindow::AddCopyButton(const char* name, const QString& caption,
                                             ReportList* list) {
    QPushButton* button = AddButton(name, caption);
    connect(button, &QPushButton::clicked, list, [list] { CopyList(list); });
    SetListCopyButton(list, button);
    return button;
}

QPushButton* ListReportWindow::AddPrintButton(const char* name, const QString& caption,
                                              ReportList* list, std::function<QString()> title,
                                              int leftMargin, int topMargin) {
    QPushButton* button = AddButton(name, caption);
    // The title is a function called at the click, so it can name what the window shows then. With
    // the list as context, the connection ends when the list is destroyed.
    connect(button, &QPushButton::clicked, list,
            [this, list, title = std::move(title), leftMargin, topMargin] {
                PrintList(session_, title(), list, leftMargin, topMargin);
            });
    return button;
}

QPushButton* ListReportWindow::AddCloseButton(const char* name, const QString& caption) {
    QPushButton* button = AddButton(name, caption);
    connect(button, &QPushButton::clicked, this, [this] { close(); });
    return button;
}

void ListReportWindow::LoadLists(Db database, QList<ReportQuery> queries, bool hourglass) {
    // A list kept by trader waits for the trader list inside the load, so the
    // query runs meanwhile.
    loading_ = work_->wait({});
    load_.setHourglass(hourglass);
    load_.start(Access::Of(session_).like(database), std::move(queries));
}

void ListReportWindow::endLoad(const Outcome<>& outcome) {
    Show(outcome);
    // Releases the wait taken in LoadLists, after a failed load as well; loaded then tells the two
    // cases apart by its flag.
    loading_.reset();
    emit loaded(outcome.isDone());
}

// The trader is read and copied before the wait: by the time the trader list is there and the
// check runs, the list may have been refilled and the row may hold another trader.
void ListReportWindow::OpenRowTrader(ReportList* list, int row, int traderColumn) {
    const QString trader = Trim(list->text(row, traderColumn));
    work_->afterTraderList(session_, {list}, [this, trader] {
        if (!IsAllowedTrader(session_, trader)) {
            MsgBox(QStringLiteral("Unknown or unpermissioned user"), vbOKOnly,
                   QStringLiteral("Quellborne Trading"));
            return;
        }
        forms::Invoke(forms::Load(session_, QStringLiteral("frmUserMgmt")), "OpenTrader", trader);
    });
}

} // namespace qb
