#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QObject;
class QWidget;
class QPrinter;

namespace qb {

// Message box styles and answers, with the values the console has always used.
enum VbMsgBoxStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton1 = 0,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
    vbApplicationModal = 0,
    vbSystemModal = 4096,
};

enum VbMsgBoxResult : int {
    vbOK = 1,
    vbCancel = 2,
    vbAbort = 3,
    vbRetry = 4,
    vbIgnore = 5,
    vbYes = 6,
    vbNo = 7,
};

// vbArrowHourglass: the interface works while something loads in the background.
enum MousePointerShape : int { vbDefault = 0, vbHourglass = 11, vbArrowHourglass = 13 };

// The title of every box that gives none of its own.
inline constexpr const char* kAppTitle = "QuellborneAdmin";

struct MessageBoxRequest {
    QString text; // line breaks are CR LF
    int style = vbOKOnly;
    QString title; // never empty here: MsgBox fills in the program's title
    // The buttons' captions in their order, where a box names them by what
    // they do; empty: the standard captions of its answers.
    QStringList captions;

    int buttons() const { return style & 0x0F; }
    int icon() const { return style & 0x70; }
    int defaultButton() const { return (style & 0x300) / 256 + 1; } // 1-based
};

// Save and open dialogs. The filter is written the console's way:
// "CSV file (.csv)|*.csv|All files (*.*)|*.*".
struct FileDialogRequest {
    QString title;
    QString fileName; // proposed name
    QString initialDir;
    QString filter;
    int filterIndex = 1;         // 1-based entry of the filter chosen at the start
    bool overwritePrompt = true; // save: ask before replacing a file
    bool pathMustExist = true;
};

// The run time's one-line input box.
struct InputBoxRequest {
    QString prompt;
    QString title; // never empty here: InputBox fills in the program's title
    QString defaultText;
};

struct PrintDialogRequest {
    bool allowPageRanges = false;
    bool allowSelection = false;
    bool selectionPreset = false; // the "Selection" range is chosen at the start
};

struct PrintDialogResult {
    bool accepted = false;
    bool selection = false; // the user chose to print the selection only
};

// Every message box, file, save and print dialog and the mouse pointer go
// through the one installed service, so tests can replace it with a script.
class DialogService {
public:
    virtual ~DialogService() = default;
    virtual int messageBox(const MessageBoxRequest& box) = 0;
    virtual void beep() = 0;
    virtual std::optional<QString> saveFileName(const FileDialogRequest& request) = 0;
    virtual std::optional<QString> openFileName(const FileDialogRequest& request) = 0;
    virtual PrintDialogResult printDialog(QPrinter& printer, const PrintDialogRequest& request) = 0;
    // The typed text after OK; Cancel answers the empty text. Services that
    // show no input box answer as Cancel.
    virtual QString inputBox(const InputBoxRequest&) { return {}; }
    virtual void setMousePointer(MousePointerShape shape) = 0;
    virtual MousePointerShape mousePointer() const = 0;
};

// The service in use, counting the boxes it opens. Before one is installed a
// console fallback answers every box with its default button and writes it to
// standard error.
DialogService& dialogs();
// Installs a service (not owned) and returns the one it replaces; nullptr
// returns to the fallback.
DialogService* setDialogs(DialogService* service);

// A box runs its own event loop inside the code that opened it, so a window
// closed meanwhile must outlive that code. While a box (message, input, file or
// print dialog) is open, a window whose release was asked for (deleteLater, a
// close with WA_DeleteOnClose) is hidden and kept where it has been given that
// keeping (qb/HeldReleases.h: every window the window factory makes); once the
// last open box has closed, it is released when the code that opened the box
// has returned to its event loop.
// Frees an object at once when no box is open, otherwise as above.
void ReleaseWhenNoBoxIsOpen(QObject* object);
// Whether an object is kept only until it can be released: no longer to be
// found or shown again.
bool IsBeingReleased(const QObject* object);
// Runs `step` at once when no box is open; otherwise where a release would
// come (dropped when `context` is gone by then).
void WhenNoBoxIsOpen(QObject* context, std::function<void()> step);

// The console's own calls.
int MsgBox(const QString& prompt, int style = vbOKOnly, const QString& title = {});
// A box whose buttons say what they do ("Wait", "Stop", "Cancel"): one
// caption per answer of the style's buttons, in their order.
int MsgBox(const QString& prompt, int style, const QString& title, const QStringList& captions);
// A modal input box: the typed text after OK, the empty text after Cancel.
QString InputBox(const QString& prompt, const QString& title = {}, const QString& defaultText = {});
void Beep();
void SetMousePointer(MousePointerShape shape);
MousePointerShape MousePointer();

// The answer a box gives when it is simply accepted (Enter on its default button).
int DefaultAnswer(const MessageBoxRequest& box);
// The answers a box of this kind can give, in button order.
QList<int> AnswersOf(int buttons);
// "Filter|*.x|..." split into (description, pattern) pairs.
QList<QPair<QString, QString>> ParseFileFilter(const QString& filter);

} // namespace qb
