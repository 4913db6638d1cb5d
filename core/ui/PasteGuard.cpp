/*
 * Swallows paste keys and middle-button releases in a text box while the clipboard, or the mouse
 * selection, has no formats to offer. One filter object, owned by its box, watches both the box
 * and its viewport, since keys arrive at the first and mouse events at the second. Events it
 * doesn't swallow go on to the box as usual.
 */
#include "qb/PasteGuard.h"

#include "qb/KeyTyping.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace qb {

namespace {

bool ClipboardOffersNothing(QClipboard::Mode mode) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    return !clipboard || OffersNothing(clipboard->mimeData(mode));
}

// Sits on the box's viewport too: the middle button pastes the selection there.
class PasteFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            if (IsPasteKey(static_cast<QKeyEvent*>(event)) &&
                ClipboardOffersNothing(QClipboard::Clipboard)) {
                // Qt stops passing a key up to the parent widgets only when it is both filtered
                // and accepted.
                event->accept();
                return true;
            }
        } else if (event->type() == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::MiddleButton &&
                QGuiApplication::clipboard()->supportsSelection() &&
                ClipboardOffersNothing(QClipboard::Selection))
                return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

template <class Box> void Guard(Box* box) {
    auto* filter = new PasteFilter(box);
    box->installEventFilter(filter);
    box->viewport()->installEventFilter(filter);
}

} // namespace

// Data that lists a format counts as something, even if its content is empty.
bool OffersNothing(const QMimeData* data) {
    return !data || data->formats().isEmpty();
}

void GuardPastes(QPlainTextEdit* box) {
    Guard(box);
}

void GuardPastes(QTextEdit* box) {
    Guard(box);
}

} // namespace qb
