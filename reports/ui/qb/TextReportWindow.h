#pragma once
// The frame of the fixed-width text reports: a read-only box of fixed-pitch
// text above Print and Close. A report composes its whole text while the box
// is hidden and the box is filled and shown once; a failure shows the error
// box and leaves the box hidden. The queries run as an operation behind the
// wait window, whose Cancel stops them and leaves the box hidden as well.
#include "qb/TextReport.h"

#include <QList>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <memory>

class QHBoxLayout;

namespace qb {

class Session;
struct ReportCriteria;
class frmPleaseWait;
class WindowWork;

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

    // Starts the load: composes the text from the criteria as they stand now
    // (a report that reads none passes false and gets empty criteria). While
    // it runs a second load is not started.
    void LoadReport(bool readCriteria = true);
    bool IsLoading() const { return loading_; }
    // A button of the report's own, on the button row before Print.
    QPushButton* AddButton(const char* name, const QString& caption);

    // One query of a report (qb/TextReport.h).
    using TextQuery = qb::TextQuery;
    // On the GUI thread: reads what the report needs from the criteria, the
    // clock or the session and answers its queries, to run in this order;
    // throws on any failure.
    virtual QList<TextQuery> Queries(const ReportCriteria& criteria) = 0;
    // On the GUI thread after the last query has ended and the trader list
    // is in: what only this thread may do (ask which traders the
    // administrator sees). Throws on any failure.
    virtual void Finish(QString& text);

    void closeEvent(QCloseEvent* event) override;

private:
    // The controls a load holds: Print and the report's own buttons.
    QList<QWidget*> Held() const;
    void Run(const QList<TextQuery>& queries);
    void Show(QString text);
    void CloseWait();
    void Cancel();
    void Print();
    WindowWork* work_ = nullptr;
    bool loading_ = false;
    std::shared_ptr<TextRunStop> stop_;
    QPointer<frmPleaseWait> wait_;
    QPlainTextEdit* box_ = nullptr;
    QHBoxLayout* buttons_ = nullptr;
    int ownButtons_ = 0;
};

} // namespace qb
