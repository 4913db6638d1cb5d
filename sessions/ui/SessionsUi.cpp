/*
 * Builds the lists, drop-downs and options of the sessions windows and gives their text boxes
 * special keys. Key handling goes through one event filter, which FilterKeys attaches and which
 * the message box and the trader find box both use. SendThen ties a wait to a series of sends, so
 * that the wait taken from a SendOrigin lasts until the delivery of the closing config message is
 * reported.
 */
#include "qb/SessionsUi.h"

#include "qb/Dialogs.h"
#include "qb/KeyTyping.h"
#include "qb/MessageTexts.h"
#include "qb/ServerMessaging.h"
#include "qb/VbRuntime.h"
#include "qb/WindowWork.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTreeView>

namespace qb {

namespace {
// The watched object is the filter's parent and deletes it, so FilterKeys need not keep the
// pointer.
class KeyFilter : public QObject {
public:
    KeyFilter(QObject* watched, std::function<bool(QKeyEvent*)> filter)
        : QObject(watched), filter_(std::move(filter)) {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // The type is tested first because the cast holds for key events alone. Answering true
        // swallows the key before the watched object sees it.
        return event->type() == QEvent::KeyPress && filter_(static_cast<QKeyEvent*>(event));
    }

private:
    std::function<bool(QKeyEvent*)> filter_;
};
} // namespace

bool IsEnter(const QKeyEvent* key) {
    // Qt reports the main key as Key_Return and the keypad's as Key_Enter.
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

QTreeView* ReportListView(QWidget* parent, const char* name, QAbstractItemModel* model,
                          std::initializer_list<int> widths) {
    auto* view = new QTreeView(parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setModel(model);
    view->setRootIsDecorated(false);
    view->setUniformRowHeights(true);
    view->setItemsExpandable(false);
    view->setAllColumnsShowFocus(true);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->header()->setSectionsClickable(true);
    int column = 0;
    // Widths apply from the left, and columns beyond the list keep their default. The model must
    // be set by now, since a header without sections ignores the sizes.
    for (int width : widths)
        view->header()->resizeSection(column++, width);
    return view;
}

QComboBox* NamedDropDown(QWidget* parent, const char* name, int characters) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    // The width follows the given number of characters, not the entries, so filling the box later
    // does not resize it.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(characters);
    return box;
}

QListWidget* NamedList(QWidget* parent, const char* name, QAbstractItemView::SelectionMode mode) {
    auto* list = new QListWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setSelectionMode(mode);
    return list;
}

QRadioButton* NamedOption(QWidget* parent, const char* name, const char* caption) {
    auto* option = new QRadioButton(QString::fromLatin1(caption), parent);
    option->setObjectName(QString::fromLatin1(name));
    return option;
}

void FilterKeys(QObject* watched, std::function<bool(QKeyEvent*)> filter) {
    new KeyFilter(watched, std::move(filter));
}

void DropMessageFraming(QLineEdit* box) {
    FilterKeys(box, [](QKeyEvent* key) {
        return key->text() == QLatin1String("|") || key->text() == QLatin1String("@");
    });
}

bool SelectTrader(QListWidget* list, const QString& text) {
    const QString wanted = Trim(text);
    for (int row = 0; row < list->count(); ++row) {
        QListWidgetItem* item = list->item(row);
        if (item->text().compare(wanted, Qt::CaseInsensitive) == 0) {
            // Clearing the mark first makes the selection change even when the row was already
            // selected, so listeners hear of it again. Other selected rows of a multi-selection
            // list stay selected.
            item->setSelected(false);
            item->setSelected(true);
            list->scrollToItem(item);
            return true;
        }
    }
    return false;
}

void MakeTraderFindBox(QLineEdit* box, QListWidget* list) {
    FilterKeys(box, [box, list](QKeyEvent* key) {
        // Enter in an empty box is left to the normal handling. With text in it the key is used up
        // and the box cleared, whether or not the trader was found: " ab12 " selects "AB12".
        if (!IsEnter(key) || box->text().isEmpty())
            return false;
        SelectTrader(list, box->text());
        box->clear();
        return true;
    });
    TypeInCapitals(box);
}

SendOrigin::SendOrigin(WindowWork& work, QList<QWidget*> hold, QString description)
    : work_(&work), hold_(std::move(hold)), description_(std::move(description)) {}

std::shared_ptr<void> SendOrigin::hold() const {
    // Without a window's work behind it, the wait is known by its description alone.
    return work_ ? work_->wait(hold_, description_) : async::Awaiting(description_);
}

void SendThen(ServerMessaging& messaging, const SendOrigin& origin,
              const std::function<void()>& send, const QString& configText, DeliveryReady then) {
    // The wait begins before the first send. The callback below holds a copy of it, so it outlives
    // this function and ends no sooner than the callback is released.
    const std::shared_ptr<void> sending = origin.hold();
    send();
    messaging.SendToConfig(
        configText, &messaging,
        [sending, then = std::move(then)](const ConfigDelivery& delivery) { then(delivery); });
}

} // namespace qb
