#pragma once
// The frame of the list reports: one or more lists (ReportList) above a row
// of buttons (Copy, Print, Close and a report's own), and the load that
// fills the lists from the report's stored procedures (ReportLoad).
//
//   class frmFutCharges : public qb::ListReportWindow {
//   public:
//       explicit frmFutCharges(qb::Session& session)
//           : ListReportWindow(session, {"frmFutCharges", "Futures Charges"}) {
//           lvCharges = AddList("lvCharges", {{"Date", 1200, "TradeDate", 10}, ...},
//                               {.fontFamily = "MS Sans Serif", .pointSize = 9.75});
//           lvCharges->traderField = "TraderID";
//           cmdCopy = AddCopyButton("cmdCopy", "Copy", lvCharges);
//           cmdPrint = AddPrintButton("cmdPrint", "Print", lvCharges,
//                                     [] { return QStringLiteral("Futures Charges"); });
//           cmdClose = AddCloseButton();
//           const qb::ReportCriteria criteria = qb::ReadReportCriteria(session_);
//           LoadLists(Db::Historic, {{"UAD_FutCharges", {{"TraderID", ado::adVarChar, 8,
//                                    criteria.txtTrader}}, lvCharges}});
//       }
//   };
//
// A report's own controls go into Body() (above the lists, or between them)
// or onto ButtonRow(). Windows delete themselves when closed.
#include "qb/Access.h"
#include "qb/ReportList.h"
#include "qb/ReportLoad.h"

#include <QPushButton>
#include <QWidget>
#include <functional>
#include <memory>

class QBoxLayout;
class QLabel;

namespace qb {

class Session;
class WindowWork;

class ListReportWindow : public QWidget {
    Q_OBJECT
public:
    ReportLoad& load() { return load_; }

signals:
    void loaded(bool complete);

protected:
    struct Look {
        const char* form;
        QString caption;
        QSize size = {720, 420};
    };
    ListReportWindow(Session& session, const Look& look, QWidget* parent = nullptr);

    Session& session_;
    WindowWork& work() const { return *work_; }

    // A list (or a label) below the parts added so far.
    ReportList* AddList(const char* name, QList<ReportColumn> columns,
                        const ReportListLook& look = {});
    QLabel* AddLabel(const char* name, const QString& caption);
    // Buttons on the button row, left to right in the order added.
    QPushButton* AddButton(const char* name, const QString& caption);
    QPushButton* AddCopyButton(const char* name, const QString& caption, ReportList* list);
    // The title is composed at each press.
    QPushButton* AddPrintButton(const char* name, const QString& caption, ReportList* list,
                                std::function<QString()> title, int leftMargin = 400,
                                int topMargin = 400);
    QPushButton* AddCloseButton(const char* name = "cmdClose",
                                const QString& caption = QStringLiteral("Close"));
    QBoxLayout* Body() const { return body_; }
    QBoxLayout* ButtonRow() const { return buttons_; }

    // The load sequence: empties the queries' lists and fills them from the
    // procedures run on a connection of the load's own to `database`;
    // loaded() at the end; meanwhile the window is busy. A list that admits
    // only the session's traders takes its rows once the trader list is in.
    void LoadLists(Db database, QList<ReportQuery> queries, bool hourglass = false);

    // A double-click on a row: the trader of its column opened in the
    // account editor, when he is one of the administrator's.
    void OpenRowTrader(ReportList* list, int row, int traderColumn);

private:
    void endLoad(const Outcome<>& outcome);

    QBoxLayout* body_;
    QBoxLayout* buttons_;
    ReportLoad load_;
    WindowWork* work_;
    // Kept from the call of LoadLists until its load has ended.
    std::shared_ptr<void> loading_;
};

} // namespace qb
