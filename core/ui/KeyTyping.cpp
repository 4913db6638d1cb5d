/*
 * Holds edit boxes to rules on what can be typed or pasted into them. The setters at the end find
 * or make the one BoxEntry of a box and set its fields, in whatever order they are called. That
 * object filters the box's events: a key or paste is brought into the box's form, then tested for
 * its characters, its length and the whole text it would give. The filter then lets the event go
 * on, stops it, or puts the changed text in itself. The free functions sort keys and turn shown
 * numbers into plain ones; RefusedKey uses them without a BoxEntry.
 */
#include "qb/KeyTyping.h"

#include "qb/Ansi.h"
#include "qb/Dialogs.h"
#include "qb/NumberEntry.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextEdit>

#include <algorithm>
#include <limits>
#include <memory>

namespace qb {

namespace {

// The capital of one letter in a box that upper-cases; the letter itself when
// it has none of one character in the code page.
QString CapitalOfLetter(QChar letter) {
    const QString typed(letter);
    const QString capital = typed.toUpper();
    // The capital of ß is SS, two characters, so the size test leaves ß as typed and one key still
    // gives one character.
    if (letter.isLetter() && capital.size() == 1 && capital != typed &&
        ThroughAnsi(capital) == capital)
        return capital;
    return typed;
}

// A letter in the other case, in a box that swaps it; the letter itself when
// that is not one character of the code page.
QString OtherCaseOfLetter(QChar letter) {
    const QString typed(letter);
    if (!letter.isLetter())
        return typed;
    const QString other = letter.isUpper() ? typed.toLower() : typed.toUpper();
    if (other.size() == 1 && ThroughAnsi(other) == other)
        return other;
    return typed;
}

// A standard context menu's Paste: named so by later Qt versions, known by
// its shortcut before them.
bool IsPasteAction(const QAction* action) {
    static const QString shortcut =
        QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    // The text of such an action reads like "&Paste", a tab and "Ctrl+V"; the part after the tab
    // is compared with the native shortcut.
    return action->objectName() == QLatin1String("edit-paste") ||
           action->text().section(QLatin1Char('\t'), 1) == shortcut;
}

// The name of a box's field as its label shows it ("Trader ID:" gives
// "Trader ID"), found through the label's buddy or the form's row.
QString FieldNameOf(QWidget* box) {
    QWidget* field = box;
    // The line edit inside an editable combo box has no label of its own: buddy and form row point
    // to the combo.
    if (auto* combo = qobject_cast<QComboBox*>(box->parentWidget()))
        field = combo;
    QWidget* window = box->window();
    QLabel* label = nullptr;
    for (QLabel* candidate : window->findChildren<QLabel*>())
        if (candidate->buddy() == field) {
            label = candidate;
            break;
        }
    if (!label)
        for (QFormLayout* form : window->findChildren<QFormLayout*>())
            if ((label = qobject_cast<QLabel*>(form->labelForField(field))))
                break;
    QString name = label ? label->text() : QString();
    name.remove(QLatin1Char('&'));
    while (name.endsWith(QLatin1Char(':')) || name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    return name.trimmed().isEmpty() ? QStringLiteral("This box") : name.trimmed();
}

// The rules of one box, for its typing and its pastes alike.
class BoxEntry : public QObject {
public:
    static BoxEntry& of(QLineEdit* box) { return of(box, box, nullptr); }
    static BoxEntry& of(QPlainTextEdit* box) { return of(box, nullptr, box); }

    bool capitals = false;
    bool swapCase = false;
    bool dropBlanks = false;
    // Capitals and blanks hold for every text the administrator brings in,
    // also past the key filters (an input method, a key the filters let by);
    // a text the program sets stays as it is.
    void keepTextForm() {
        // Both TypeInCapitals and DropBlanks call this, so the flag keeps the connection single;
        // the handler reads both settings at each edit and serves either.
        if (!line_ || formKept_)
            return;
        formKept_ = true;
        // setText does not emit textEdited, so the correction below cannot call this handler
        // again.
        connect(line_, &QLineEdit::textEdited, this, [this](const QString& text) {
            QString formed;
            int caret = 0;
            const int was = line_->cursorPosition();
            for (int i = 0; i < text.size(); ++i) {
                if (dropBlanks && text.at(i) == QLatin1Char(' '))
                    continue;
                formed += capitals ? CapitalOfLetter(text.at(i)) : QString(text.at(i));
                // The caret goes after the last kept character that stood before it: "a b" with
                // the cursor at 3 becomes "AB" with the caret at 2 when capitals and dropped
                // blanks are both on.
                if (i < was)
                    caret = int(formed.size());
            }
            // setText empties the undo history and moves the cursor to the end, so a text already
            // in form is left alone.
            if (formed == text)
                return;
            line_->setText(formed);
            line_->setCursorPosition(caret);
        });
    }
    // The characters the box takes; empty means no restriction.
    QString allowed;
    // Asked about the whole text the box would hold, not about the characters entered.
    std::function<bool(const QString&)> accepts;
    EntryRefusal refusal;
    int limit = -1; // a plain text box's; a line box keeps its own maximum length

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
            // The filter also sits on a plain text box's viewport; keys are weighed only when they
            // come to the box itself.
            return watched == box_ && onKey(static_cast<QKeyEvent*>(event));
        case QEvent::ContextMenu:
            showContextMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        case QEvent::MouseButtonRelease:
            // The selection's middle-button paste has no place in the rules.
            return static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton &&
                   QGuiApplication::clipboard()->supportsSelection();
        default:
            return false;
        }
    }

private:
    BoxEntry(QWidget* box, QLineEdit* line, QPlainTextEdit* plain)
        : QObject(box), box_(box), line_(line), plain_(plain) {
        box->installEventFilter(this);
        // Dropped text would arrive without a key press and so pass by the checks in onKey.
        box->setAcceptDrops(false);
        // In a plain text box the mouse, context menu and drop events arrive at the viewport, not
        // at the box.
        if (plain) {
            plain->viewport()->installEventFilter(this);
            plain->viewport()->setAcceptDrops(false);
        }
    }

    // One entry per box, kept as its child, so every setter reaches the same rules and the box
    // frees them. The class has no Q_OBJECT macro, hence dynamic_cast rather than qobject_cast.
    static BoxEntry& of(QWidget* box, QLineEdit* line, QPlainTextEdit* plain) {
        for (QObject* child : box->children())
            if (auto* entry = dynamic_cast<BoxEntry*>(child))
                return *entry;
        return *new BoxEntry(box, line, plain);
    }

    bool readOnly() const { return line_ ? line_->isReadOnly() : plain_->isReadOnly(); }
    int maximum() const {
        if (line_)
            return line_->maxLength();
        return limit < 0 ? std::numeric_limits<int>::max() : limit;
    }
    // The text the box would hold with `entered` in place of its selection.
    QString after(const QString& entered) const {
        if (line_) {
            QString now = line_->text();
            // With "12345" in the box, "34" selected and "9" entered, the result is "1295";
            // without a selection the length is 0 and the text goes in at the cursor.
            const int start =
                line_->hasSelectedText() ? line_->selectionStart() : line_->cursorPosition();
            const int length = line_->hasSelectedText() ? int(line_->selectedText().size()) : 0;
            return now.replace(start, length, entered);
        }
        const QTextCursor cursor = plain_->textCursor();
        QString now = plain_->toPlainText();
        // A line break counts as one position for the cursor and one character in toPlainText, so
        // the offsets agree.
        return now.replace(cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart(),
                           entered);
    }
    void insert(const QString& entered) {
        if (line_)
            line_->insert(entered);
        else
            plain_->insertPlainText(entered);
    }

    // The characters of a typed or pasted text as the box takes them.
    QString entered(const QString& typed) const {
        QString result;
        for (QChar c : typed) {
            if (dropBlanks && c == QLatin1Char(' '))
                continue;
            if (swapCase)
                result += OtherCaseOfLetter(c);
            else
                result += capitals ? CapitalOfLetter(c) : QString(c);
        }
        return result;
    }
    bool allAllowed(const QString& text) const {
        if (allowed.isEmpty())
            return true;
        for (QChar c : text)
            if (!allowed.contains(c))
                return false;
        return true;
    }
    void refuse() const { MsgBox(refusal.text, vbOKOnly + refusal.style, refusal.title); }

    bool onKey(QKeyEvent* key) {
        // True from this method stops the key, false lets it go on to the box. A read-only box
        // gets all its keys, since none can change its text.
        if (readOnly())
            return false;
        // Paste has to come before the Ctrl branch below, which would let Ctrl+V through unchecked
        // in a box without an allowed list.
        if (IsPasteKey(key))
            return paste();
        // Alt with a character is swallowed so that it types nothing; a press without text, such
        // as Alt alone, goes on.
        if (IsAccessKey(key))
            return !key->text().isEmpty();
        if (IsEditingKey(key))
            return false;
        // With an allowed list, Ctrl+B counts as character 2 and is stopped with a beep, while
        // Ctrl+Left gives no character and goes on.
        if (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) {
            // A control character is not among the characters such a box takes.
            if (!allowed.isEmpty() && !TypedCharacter(key).isNull()) {
                Beep();
                return true;
            }
            return false;
        }
        QString typed = key->text();
        // The key's own text is a carriage return, which the printable test would turn away; as a
        // line feed it is checked against the allowed characters and the limit like any other.
        if (plain_ && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter))
            typed = QStringLiteral("\n");
        else if (typed.isEmpty() || !typed[0].isPrint())
            return false;
        const QString taken = entered(typed);
        // A blank in a box that drops blanks leaves nothing to enter, so the key ends here without
        // a beep.
        if (taken.isEmpty())
            return true;
        if (!allAllowed(taken)) {
            Beep();
            return true;
        }
        const QString result = after(taken);
        // The selection is already taken off: with a limit of 5, "abcde" with "bc" selected takes
        // "x", as the result has 4 characters.
        if (result.size() > maximum())
            return plain_ != nullptr; // full: a line box ignores the key by itself
        if (accepts && !accepts(result)) {
            refuse();
            return true;
        }
        // An unchanged character is typed by the box itself. A changed one, such as "a" made "A",
        // is put in here and the key stopped, or both would appear.
        if (taken == typed)
            return false;
        insert(taken);
        return true;
    }

    enum class PasteCheck { Taken, Refused, TooLong, NotAccepted };
    // The tests run from characters to length to the whole text, and the first that fails decides
    // what the user is told.
    PasteCheck check(const QString& taken) const {
        if (!allAllowed(taken))
            return PasteCheck::Refused;
        if (after(taken).size() > maximum())
            return PasteCheck::TooLong;
        if (accepts && !accepts(after(taken)))
            return PasteCheck::NotAccepted;
        return PasteCheck::Taken;
    }

    // True when the paste is done with: refused, or put in here. A text the
    // box would paste as it is goes on, so the key reaches the later filters.
    bool paste() {
        const QString clipboard = QGuiApplication::clipboard()->text();
        QString clip = line_ ? PastedLine() : clipboard;
        clip.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        // An empty clipboard, or one without text, is left to the box.
        if (clip.isEmpty())
            return false;
        // A tab or inner line end stops the whole paste, so two copied cells never run together
        // into one value.
        if (line_)
            for (QChar c : clip)
                if (!c.isPrint()) {
                    Beep(); // a line end inside cannot be typed either
                    return true;
                }
        QString taken = entered(clip);
        PasteCheck outcome = check(taken);
        if (outcome != PasteCheck::Taken && line_) {
            // A number copied from the console comes back without its grouping.
            const QString plain = entered(PlainNumber(clip));
            // With only digits and the point allowed, "$1,234.50" is refused at first but goes in
            // as "1234.50". PlainNumber gives back what is not a number unchanged, and then the
            // first outcome stands.
            if (plain != taken && check(plain) == PasteCheck::Taken) {
                taken = plain;
                outcome = PasteCheck::Taken;
            }
        }
        switch (outcome) {
        case PasteCheck::Refused:
            Beep();
            return true;
        case PasteCheck::TooLong:
            MsgBox(QStringLiteral("%1 can hold at most %2 characters; with the pasted text it "
                                  "would hold %3.")
                       .arg(FieldNameOf(box_))
                       .arg(maximum())
                       .arg(after(taken).size()),
                   vbOKOnly + vbExclamation);
            return true;
        case PasteCheck::NotAccepted:
            refuse();
            return true;
        case PasteCheck::Taken:
            break;
        }
        // The comparison is with the raw clipboard: "12" with a line end after it was trimmed to
        // "12", so it differs and is put in here without the line end.
        if (line_ && taken == clipboard)
            return false;
        insert(taken);
        return true;
    }

    // The box's own menu, whose Paste goes through the box's key filters.
    void showContextMenu(const QPoint& where) {
        // The caller owns a standard context menu, so it is freed here once exec returns; the
        // replacement action is its child and goes with it.
        std::unique_ptr<QMenu> menu(line_ ? line_->createStandardContextMenu()
                                          : plain_->createStandardContextMenu());
        for (QAction* action : menu->actions()) {
            if (!IsPasteAction(action))
                continue;
            auto* paste = new QAction(action->text(), menu.get());
            paste->setObjectName(QStringLiteral("edit-paste"));
            paste->setEnabled(action->isEnabled());
            connect(paste, &QAction::triggered, this, [this] {
                // sendEvent runs the box's event filters, so the menu's Paste meets onKey as a
                // pressed Ctrl+V does. 22 is the control character of V, the 22nd letter.
                QKeyEvent key(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier,
                              QString(QChar(char16_t(22))));
                QCoreApplication::sendEvent(box_, &key);
            });
            // The old action marks the place, so the new one goes in before the old one is taken
            // out.
            menu->insertAction(action, paste);
            menu->removeAction(action);
            break;
        }
        menu->exec(where);
    }

    QWidget* box_;
    // Exactly one of line_ and plain_ is set, and it tells which kind of box this is; box_ is that
    // same widget.
    QLineEdit* line_;
    QPlainTextEdit* plain_;
    bool formKept_ = false;
};

class SelectOnEntry : public QObject {
public:
    explicit SelectOnEntry(QLineEdit* box) : QObject(box) { box->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A click gives the focus first and then places the cursor, which would clear a selection
        // made at once; the queued call selects after the click is handled.
        if (event->type() == QEvent::FocusIn)
            if (auto* box = qobject_cast<QLineEdit*>(watched))
                QMetaObject::invokeMethod(box, &QLineEdit::selectAll, Qt::QueuedConnection);
        return false;
    }
};

} // namespace

bool IsAccessKey(const QKeyEvent* key) {
    // Ctrl with Alt is left out because AltGr can arrive as that pair and types characters of its
    // own.
    return (key->modifiers() & Qt::AltModifier) && !(key->modifiers() & Qt::ControlModifier);
}

bool IsWindowKey(const QObject* box, const QKeyEvent* key) {
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    switch (key->key()) {
    case Qt::Key_Escape:
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // In the multi-line editors Return makes a new line, so there it is not the window's key.
        return !qobject_cast<const QPlainTextEdit*>(box) && !qobject_cast<const QTextEdit*>(box);
    default:
        return false;
    }
}

// Paste is not in this list; callers test IsPasteKey for it, as pasted text has to be checked.
bool IsEditingKey(const QKeyEvent* key) {
    for (QKeySequence::StandardKey standard :
         {QKeySequence::SelectAll, QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Undo,
          QKeySequence::Redo, QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfWord,
          QKeySequence::DeleteEndOfLine, QKeySequence::DeleteCompleteLine})
        if (key->matches(standard))
            return true;
    return false;
}

bool EditingKeyChangesText(const QKeyEvent* key) {
    // False for a paste as well, since IsEditingKey does not know it.
    return IsEditingKey(key) && !key->matches(QKeySequence::SelectAll) &&
           !key->matches(QKeySequence::Copy);
}

bool IsPasteKey(const QKeyEvent* key) {
    return key->matches(QKeySequence::Paste);
}

QString PastedLine() {
    QString text = QGuiApplication::clipboard()->text();
    // Only line ends at the very end go: "12" followed by one gives "12", while a line end between
    // two values stays for the caller to judge.
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    return text;
}

QString PlainNumber(const QString& shown) {
    // The minus may stand before or after the dollar sign, and commas must part groups of three:
    // "-$1,234.50" gives "-1234.50" and "$-5" gives "-5", while "12,34" does not match and comes
    // back as it is.
    static const QRegularExpression number(
        QStringLiteral(R"(^\s*(-?)\$?(-?)(\d{1,3}(?:,\d{3})+|\d*)(\.\d*)?\s*$)"));
    const QRegularExpressionMatch match = number.match(shown);
    if (!match.hasMatch())
        return shown;
    const QString sign = match.captured(1) + match.captured(2);
    QString digits = match.captured(3);
    const QString fraction = match.captured(4);
    // The pattern also matches two minus signs, an empty text, "$" and a lone point; these come
    // back unchanged. ".5" passes, its fraction being two characters long.
    if (sign.size() > 1 || (digits.isEmpty() && fraction.size() < 2))
        return shown;
    digits.remove(QLatin1Char(','));
    return sign + digits + fraction;
}

QString PastedNumberFor(const QString& pasted, const std::function<bool(QChar)>& takes) {
    const auto takesAll = [&takes](const QString& text) {
        return std::all_of(text.begin(), text.end(), takes);
    };
    if (takesAll(pasted))
        return pasted;
    const QString plain = PlainNumber(pasted);
    // For a text that was not empty, an empty result means refused: with digits only, "1,234"
    // gives "1234" and "abc" gives nothing.
    return takesAll(plain) ? plain : QString();
}

void InsertPasted(QLineEdit* box, const QString& text) {
    // The selection will be replaced, so it does not count: with a maximum of 6 and "45" selected
    // in "12345", 3 characters stay and pasting "6789" would make 7.
    const qsizetype kept = box->text().size() - box->selectedText().size();
    if (kept + text.size() > box->maxLength()) {
        Beep(); // a number cut short would be another number
        return;
    }
    box->insert(text);
}

QChar TypedCharacter(const QKeyEvent* key) {
    const Qt::KeyboardModifiers mods = key->modifiers();
    // Ctrl+A to Ctrl+Z give 1 to 26, so Ctrl+C is 3. Ctrl with Alt goes on to the key's text,
    // where AltGr characters are found.
    if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier)) {
        if (key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z)
            return QChar(char16_t(key->key() - Qt::Key_A + 1));
        return {};
    }
    // These keys have no printable text, so their control characters are given by key code; a null
    // character means the key types no single character.
    switch (key->key()) {
    case Qt::Key_Backspace:
        return QChar(char16_t(8));
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QChar(char16_t(13));
    case Qt::Key_Escape:
        return QChar(char16_t(27));
    default:
        break;
    }
    const QString text = key->text();
    if (text.size() == 1 && text.at(0).isPrint())
        return text.at(0);
    return {};
}

// True means the caller must stop the key. Unlike the allowed list of a BoxEntry, an empty one
// here takes no character at all.
bool RefusedKey(QObject* box, const QKeyEvent* key, const QString& allowed) {
    if (IsWindowKey(box, key))
        return false;
    // IsWindowKey passes over keys with Ctrl, Alt or Meta, so Escape and Return are listed again
    // for those.
    switch (key->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return false;
    default:
        break;
    }
    if (IsPasteKey(key)) {
        const QString pasted = PastedLine();
        const QString taken =
            PastedNumberFor(pasted, [&allowed](QChar c) { return allowed.contains(c); });
        // An empty clipboard also gives an empty result, but it is no refusal and makes no beep.
        if (taken.isEmpty() && !pasted.isEmpty()) {
            Beep();
            return true;
        }
        if (taken == pasted)
            return false;
        if (auto* line = qobject_cast<QLineEdit*>(box))
            InsertPasted(line, taken);
        return true;
    }
    if (IsAccessKey(key))
        return true;
    if (IsEditingKey(key))
        return false;
    const QString typed = key->text();
    // Arrows, function keys and a modifier pressed alone carry no text and go on to the box.
    if (typed.isEmpty())
        return false;
    if (typed.size() == 1 && allowed.contains(typed[0]))
        return false;
    Beep();
    return true;
}

bool IsControlFocusChange(const QEvent* focus) {
    // The event must be a focus event, as the cast is not checked. Coming back to the window or
    // closing a popup is not a move between controls.
    const Qt::FocusReason reason = static_cast<const QFocusEvent*>(focus)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

void TypeInCapitals(QLineEdit* box) {
    BoxEntry& entry = BoxEntry::of(box);
    entry.capitals = true;
    entry.keepTextForm();
}

void SwapLetterCase(QLineEdit* box) {
    // keepTextForm is not called here: it forms the whole text again at each edit, which does no
    // harm to capitals but would flip letters already swapped.
    BoxEntry::of(box).swapCase = true;
}

void DropBlanks(QLineEdit* box) {
    BoxEntry& entry = BoxEntry::of(box);
    entry.dropBlanks = true;
    entry.keepTextForm();
}

void TakeOnly(QLineEdit* box, const QString& allowed) {
    BoxEntry::of(box).allowed = allowed;
}

void HoldAtMost(QLineEdit* box, int characters) {
    // The entry is made even when no other rule is set, so that a paste that is too long is
    // answered with a message instead of being cut by the box.
    BoxEntry::of(box);
    box->setMaxLength(characters);
}

void HoldAtMost(QPlainTextEdit* box, int characters) {
    // Only typing and pasting are held to the limit; a longer text already in the box stays, and a
    // negative number lifts the limit.
    BoxEntry::of(box).limit = characters;
}

void TakeOnlyTexts(QLineEdit* box, std::function<bool(const QString&)> accepts,
                   EntryRefusal refusal) {
    // The rule is asked at each typed character, so it must accept texts on the way to a full
    // entry, such as "-" before "-5". Deleting, cutting and undoing are not put to it. A second
    // call replaces the first rule.
    BoxEntry& entry = BoxEntry::of(box);
    entry.accepts = std::move(accepts);
    entry.refusal = std::move(refusal);
}

void TakeNumbers(QLineEdit* box, const NumberField& field) {
    // The field is copied into the rule, so the caller's need not outlive this call.
    TakeOnlyTexts(box, [field](const QString& text) { return IsNumberEntry(field, text); },
                  {.text = NumberRuleText(field), .style = vbExclamation});
}

void SelectTextOnEntry(QLineEdit* box) {
    new SelectOnEntry(box);
}

} // namespace qb
