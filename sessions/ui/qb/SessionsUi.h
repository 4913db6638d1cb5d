#pragma once
// Pieces the messaging, log-off and server windows share.
#include "qb/Async.h"
#include "qb/ConfigServerLink.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QAbstractItemModel;
class QComboBox;
class QKeyEvent;
class QTreeView;
class QLineEdit;
class QListWidget;
class QObject;
class QRadioButton;
class QWidget;

namespace qb {

class ServerMessaging;
class WindowWork;

// A report-style list view over a model: whole rows selected, no editing,
// clickable headers (the window sorts), column widths in pixels.
QTreeView* ReportListView(QWidget* parent, const char* name, QAbstractItemModel* model,
                          std::initializer_list<int> widths);
// A drop-down list wide enough for `characters` characters.
QComboBox* NamedDropDown(QWidget* parent, const char* name, int characters);

// A list box and an option button named as the windows' controls are.
QListWidget* NamedList(QWidget* parent, const char* name, QAbstractItemView::SelectionMode mode);
QRadioButton* NamedOption(QWidget* parent, const char* name, const char* caption);

// Return or the keypad's Enter.
bool IsEnter(const QKeyEvent* key);

// Runs `filter` on every key pressed in `watched`; a true answer consumes the key.
void FilterKeys(QObject* watched, std::function<bool(QKeyEvent*)> filter);

// A find box for a trader list: it types capitals, and Enter in a non-empty
// box selects the item equal to its trimmed text (letter case ignored) in
// addition to the items already selected, then empties the box. Enter in an
// empty box is passed on.
void MakeTraderFindBox(QLineEdit* box, QListWidget* list);

// A message box of server hosts and the server report: "|" and "@" frame the
// texts the front ends read, so the box drops them as they are typed (a
// text that still holds one, pasted, is refused by CheckHostMessageText).
void DropMessageFraming(QLineEdit* box);

// The window a send was started from, while it is there. A send and what
// follows it (its writes, its audit record) belong to the session, not to the
// window: closed meanwhile, the window lets them run to their end. Each step
// holds the window's controls only while the window is still there. Its
// description ("A log-off of ALICE") is what Exit names while it runs.
class SendOrigin {
public:
    SendOrigin(WindowWork& work, QList<QWidget*> hold, QString description);

    // `hold` held and the window busy until the ticket is dropped; with the
    // window gone, the step still counts as running.
    std::shared_ptr<void> hold() const;
    // An operation of the send: `ready` gets its outcome whether or not the
    // window is still there, unless Exit stopped it: then the chain ends
    // there, since what would follow (boxes, further sends) outlives the answer.
    template <class Work, class Ready> void run(Work work, Ready ready) const {
        auto started = std::make_shared<async::Handle>();
        *started = async::Run(
            QCoreApplication::instance(), std::move(work),
            [held = hold(), started, ready = std::move(ready)](auto outcome) mutable {
                if (!started->cancelRequested())
                    ready(std::move(outcome));
            },
            description_);
    }

private:
    QPointer<WindowWork> work_;
    QList<QWidget*> hold_;
    QString description_;
};

// Runs `send` (texts to the servers) with the origin's controls held, since a
// box of the send lets events run, then `configText` to the configuration
// servers: `then` learns which of them took it, the controls held till then.
// An error of `send` is thrown on, the controls released.
void SendThen(ServerMessaging& messaging, const SendOrigin& origin,
              const std::function<void()>& send, const QString& configText, DeliveryReady then);

// Selects the list's item whose text equals the trimmed text (letter case
// ignored); false when there is none.
bool SelectTrader(QListWidget* list, const QString& text);

} // namespace qb
