#pragma once
#include "qb/Dialogs.h"

#include <QPointer>
#include <QWidget>

#include <deque>
#include <functional>
#include <optional>
#include <source_location>
#include <vector>

namespace qb::test {

struct RecordedBox {
    QString text;
    QString title;
    int style = 0;
    int answer = 0;
    QStringList captions; // the buttons' own captions, when the box names them
    int icon() const { return style & 0x70; }
    int buttons() const { return style & 0x0F; }
    int defaultButton() const { return (style & 0x300) / 256 + 1; }
};

// Stands in for the dialogs service while it lives: records every box and
// answers from a queue. A box, file or print dialog that was not queued fails
// the test with its text; queued answers left over at the end fail it too.
// A failure is reported at the line of the test that queued what failed (an
// unexpected box at the line that made the double).
class ScriptedDialogs final : public DialogService {
public:
    using Where = std::source_location;
    explicit ScriptedDialogs(Where where = Where::current());
    ~ScriptedDialogs() override;
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    // The next box, whatever it says, gets this answer.
    ScriptedDialogs& answer(int result = vbOK, Where where = Where::current());
    // The next box must show exactly this text (checked when it appears).
    ScriptedDialogs& expect(const QString& text, int result = vbOK, Where where = Where::current());
    // A box with exactly this text may come any number of times, between the
    // expected ones, and gets this answer (a box whose count hangs on timing).
    ScriptedDialogs& allow(const QString& text, int result = vbOK);
    // Save, open and print dialogs: the chosen file (nullopt = Cancel) or result.
    ScriptedDialogs& answerSave(std::optional<QString> path, Where where = Where::current());
    ScriptedDialogs& answerOpen(std::optional<QString> path, Where where = Where::current());
    ScriptedDialogs& answerPrint(PrintDialogResult result, Where where = Where::current());
    // Input boxes: the next one answers this text ("" = Cancel); expectInput
    // also checks its prompt, title and default text.
    ScriptedDialogs& answerInput(const QString& typed, Where where = Where::current());
    ScriptedDialogs& expectInput(const QString& prompt, const QString& title,
                                 const QString& defaultText, const QString& typed,
                                 Where where = Where::current());

    const std::vector<RecordedBox>& boxes() const { return boxes_; }
    const std::vector<FileDialogRequest>& fileDialogs() const { return fileDialogs_; }
    const std::vector<PrintDialogRequest>& printDialogs() const { return printDialogs_; }
    const std::vector<InputBoxRequest>& inputBoxes() const { return inputBoxes_; }
    QStringList texts() const;
    int beeps() const { return beeps_; }
    size_t pendingAnswers() const { return answers_.size(); }
    // Forgets the recorded boxes (queued answers stay).
    void clearRecords();

    // Called while a box is "open", before it answers (e.g. to look at state).
    std::function<void(const RecordedBox&)> onBox;
    // The next box runs an event loop of its own while it is open, as a real
    // one does, and `action` runs as one of its events (what the user does
    // elsewhere under the box: a close box clicked, a window unloaded).
    ScriptedDialogs& whileOpen(std::function<void()> action, Where where = Where::current());
    // Boxes take the activation while they are open, as real ones do: the
    // active window is deactivated, and activated again once the box has
    // answered, after its caller has gone on (as a window system does).
    void takeActivation(bool on = true) { takesActivation_ = on; }

    int messageBox(const MessageBoxRequest& box) override;
    void beep() override { ++beeps_; }
    std::optional<QString> saveFileName(const FileDialogRequest& request) override;
    std::optional<QString> openFileName(const FileDialogRequest& request) override;
    PrintDialogResult printDialog(QPrinter& printer, const PrintDialogRequest& request) override;
    QString inputBox(const InputBoxRequest& request) override;
    void setMousePointer(MousePointerShape shape) override { pointer_ = shape; }
    MousePointerShape mousePointer() const override { return pointer_; }

private:
    void holdActivation();
    static void runInBoxLoop(const std::function<void()>& action);
    std::deque<std::function<void()>> whileOpen_;
    struct Answer {
        std::optional<QString> text;
        int result;
        Where where;
    };
    Where made_;
    DialogService* previous_;
    std::deque<Answer> answers_;
    std::vector<Answer> allowed_;
    std::deque<std::optional<QString>> saves_;
    std::deque<std::optional<QString>> opens_;
    std::deque<PrintDialogResult> prints_;
    std::vector<Where> fileDialogsQueued_; // where each save, open or print answer was queued
    std::vector<Where> whileOpenQueued_;
    struct Input {
        std::optional<InputBoxRequest> expected;
        QString typed;
        Where where;
    };
    std::deque<Input> inputs_;
    std::vector<InputBoxRequest> inputBoxes_;
    std::vector<RecordedBox> boxes_;
    std::vector<FileDialogRequest> fileDialogs_;
    std::vector<PrintDialogRequest> printDialogs_;
    int beeps_ = 0;
    bool takesActivation_ = false;
    QPointer<QWidget> activationOwner_;
    MousePointerShape pointer_ = vbDefault;
};

} // namespace qb::test
