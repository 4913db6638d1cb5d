#pragma once
#include <QString>
#include <QWidget>

class QLineEdit;
class QListWidget;

namespace qb {

// A combo box whose list is always open under its edit line, kept sorted
// (letter case ignored) unless told otherwise. Choosing an entry puts it in
// the edit line; the edit line keeps whatever is typed. The Delete key does
// nothing in it.
class SimpleCombo : public QWidget {
    Q_OBJECT
public:
    explicit SimpleCombo(QWidget* parent = nullptr);

    void setSorted(bool sorted);       // before the first item; false: in the order added
    void addItem(const QString& text); // at its place in the sorted list
    int count() const;
    QString itemText(int index) const;

    QString text() const;
    void setText(const QString& text);

    QLineEdit* edit() const { return edit_; }
    QListWidget* list() const { return list_; }

signals:
    // An entry was clicked (after it went into the edit line).
    void itemClicked(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void choose(int row);

    QLineEdit* edit_;
    QListWidget* list_;
    bool sorted_ = true;
};

} // namespace qb
