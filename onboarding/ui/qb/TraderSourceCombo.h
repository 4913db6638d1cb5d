#pragma once
// A source trader box of the creation window: an edit line above a list that
// is always open, the list over the window's one model of trader ids. An
// entry is chosen by a click or by the window; typing leaves none chosen.
#include <QWidget>

class QAbstractItemModel;
class QLineEdit;
class QListView;

namespace qb {

class TraderSourceCombo : public QWidget {
    Q_OBJECT
public:
    TraderSourceCombo(QAbstractItemModel* traders, QWidget* parent = nullptr);

    // The chosen entry, -1 for none.
    int listIndex() const;
    // Chooses an entry and shows its text; -1 chooses none and empties the text.
    void setListIndex(int index);
    // Chooses none and keeps the text.
    void clearSelection();
    // The first entry whose text equals `text` exactly, -1 when none.
    int findExact(const QString& text) const;
    int count() const;
    QString itemText(int index) const;
    QString text() const;

    QLineEdit* edit() const { return edit_; }
    QListView* list() const { return list_; }

signals:
    // The focus went from the box to another control of the window.
    void lostFocus();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractItemModel* traders_;
    QLineEdit* edit_;
    QListView* list_;
};

} // namespace qb
