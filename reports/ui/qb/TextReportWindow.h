#pragma once
// The frame of the fixed-width text reports: a read-only box of fixed-pitch
// text above Print and Close. A report composes its whole text while the box
// is hidden and the box is filled and shown once; a failure shows the error
// box and leaves the box hidden. The queries run off the GUI thread behind the
// wait window, whose Cancel stops them and leaves the box hidden as well.
#include "ado/Ado.h"
#include "qb/BackgroundQuery.h"

#include <QList>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>
#include <functional>

class QHBoxLayout;

namespace qb {

class Session;
struct ReportCriteria;
class frmPleaseWait;

class TextReportWindow : public QWidget {
    Q_OBJECT
public:
    QPlainTextEdit* box() const { return box_; }
    // The box's text with its CR LF line ends.
    QString Text() const;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdClose = nullptr;

protected:
    struct Look {
        const char* form;
        QString caption;
        const char* boxName;
        double pointSize;
        bool bold;
        QString printCaption;
        QString closeCaption;
    };
    TextReportWindow(Session& session, const Look& look, QWidget* parent = nullptr);

    Session& session_;

    // Runs the load: composes the text from the criteria as they stand now
    // (a report that reads none passes false and gets empty criteria). It
    // returns when the load has ended; meanwhile the events keep running and
    // a second load is not started.
    void LoadReport(bool readCriteria = true);
    bool IsLoading() const { return loading_; }
    // A button of the report's own, on the button row before Print.
    QPushButton* AddButton(const char* name, const QString& caption);

    // One query of a report. `run` runs off the GUI thread on a connection of
    // its own made like `database` (never on `database`, which this thread
    // goes on using), and appends its lines to the text; it touches nothing
    // else of the window or the session. Throws on any failure.
    struct TextQuery {
        ado::Connection database;
        std::function<void(ado::Connection& own, QString& text)> run;
    };
    // On the GUI thread: reads what the report needs from the criteria, the
    // clock or the session and answers its queries, to run in this order;
    // throws on any failure.
    virtual QList<TextQuery> Queries(const ReportCriteria& criteria) = 0;
    // On the GUI thread after the last query has ended: what only this
    // thread may do (ask which traders the administrator sees).
    virtual void Finish(QString& text);

    void closeEvent(QCloseEvent* event) override;

private:
    // false when a query failed (its box shown) or was cancelled.
    bool RunQueries(const QList<TextQuery>& queries, QString& text);
    void Print();
    BackgroundQuery query_;
    bool loading_ = false;
    bool closeRequested_ = false;
    frmPleaseWait* wait_ = nullptr;
    QPlainTextEdit* box_ = nullptr;
    QHBoxLayout* buttons_ = nullptr;
    int ownButtons_ = 0;
};

} // namespace qb
