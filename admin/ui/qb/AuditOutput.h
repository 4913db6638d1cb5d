#pragma once
// The audit log viewer's output: a view over the records of one Get Details,
// each drawn as its labelled lines (the labels bold) with a blank line after
// it. However many records there are, only those on screen are drawn. Its
// selection is either a found text (F3) or records picked with the mouse.
#include "qb/AuditRules.h"

#include <QListView>
#include <memory>
#include <optional>
#include <vector>

class QTextDocument;

namespace qb {

class RowsModel;

class AuditOutput : public QListView {
    Q_OBJECT
public:
    explicit AuditOutput(QWidget* parent = nullptr);

    // Shows these records at once (nullptr: none); the output owns them.
    void setRecords(RowsModel* records);
    long recordCount() const; // every record received, shown or not
    audit::Record record(long row) const;
    bool isEmpty() const { return recordCount() == 0; }

    struct Position {
        long row = 0;
        qsizetype offset = 0; // in the record's text
    };
    // The first match at or after `from`, in record order; the match becomes
    // the selection and is scrolled into view. Returns the match's position.
    std::optional<Position> find(const QString& what, Position from, audit::FindMode mode);
    // The found text, when the selection is one.
    QString foundText() const;

    bool hasSelection() const;
    QString selectedText() const; // as plain text
    // The selection, or every record, as formatted text (printing).
    std::unique_ptr<QTextDocument> selectionDocument() const;
    std::unique_ptr<QTextDocument> wholeDocument() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class Delegate;
    struct Columns {
        int date = -1, source = -1, machine = -1, user = -1, details = -1;
    };
    void clearFound();
    void showAllReceived();
    QList<long> selectedRows() const;
    std::unique_ptr<QTextDocument> newDocument() const;
    // One record laid out at the viewport's width, and the height it takes.
    std::unique_ptr<QTextDocument> recordDocument(long row) const;
    int recordHeight(long row) const;
    void scrollToFound();

    RowsModel* records_ = nullptr;
    Columns columns_;
    Delegate* delegate_;
    long foundRow_ = -1;
    qsizetype foundStart_ = 0;
    qsizetype foundLength_ = 0;
    bool finding_ = false;
    mutable std::vector<int> heights_; // by row, at heightsWidth_; 0: not yet known
    mutable int heightsWidth_ = -1;
};

} // namespace qb
