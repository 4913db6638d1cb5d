#pragma once
// The frame of the fixed-width text reports: a read-only box of fixed-pitch
// text above Print and Close. A report composes its whole text while the box
// is hidden and the box is filled and shown once; a failure shows the error
// box and leaves the box hidden.
#include "ado/Ado.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

class QHBoxLayout;

namespace qb {

struct ReportCriteria;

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
    explicit TextReportWindow(const Look& look, QWidget* parent = nullptr);

    // Runs the load: composes the text from the criteria as they stand now
    // (a report that reads none passes false and gets empty criteria).
    void LoadReport(bool readCriteria = true);
    // A button of the report's own, on the button row before Print.
    QPushButton* AddButton(const char* name, const QString& caption);
    // Appends the report's lines to `text`; throws on any failure. Set
    // `querying` to the connection a query runs on, for the error box.
    virtual void Compose(const ReportCriteria& criteria, QString& text) = 0;
    const ado::Connection* querying = nullptr;

private:
    void Print();
    QPlainTextEdit* box_ = nullptr;
    QHBoxLayout* buttons_ = nullptr;
    int ownButtons_ = 0;
};

} // namespace qb
