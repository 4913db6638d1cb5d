/*
 * Stands in for the program's dialogs while an instance lives, answering each request from queues
 * the test filled beforehand. Message boxes, save, open, print and input dialogs each draw on a
 * queue of their own, front first, and every request is recorded before its answer is returned. A
 * request that finds its queue empty fails the test and still gets an answer, so the code under
 * test runs on. What is left in the queues at destruction fails the test as well, so both surplus
 * and missing dialogs are caught.
 */
#include "qb/ScriptedDialogs.h"

#include <QApplication>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <algorithm>

#include <gtest/gtest.h>

namespace qb::test {

namespace {
// Makes each CR LF pair visible as the four characters \r\n, so a failure message keeps the text
// on one line and shows its breaks. A lone CR or LF stays as it is.
std::string shown(const QString& text) {
    QString copy = text;
    copy.replace(QStringLiteral("\r\n"), QStringLiteral("\\r\\n"));
    return copy.toStdString();
}

// A failure reported at the test's line that set up what failed.
#define QB_FAIL_AT(where) ADD_FAILURE_AT((where).file_name(), static_cast<int>((where).line()))

// The queue must not be empty; callers check that first. A queued nullopt is an answer like any
// other and comes back as nullopt.
std::optional<QString> takeFront(std::deque<std::optional<QString>>& queue) {
    std::optional<QString> front;
    front.swap(queue.front());
    queue.pop_front();
    return front;
}
} // namespace

// Installs itself and keeps the dialogs that were in place, so nested instances must end in
// reverse order of their creation.
ScriptedDialogs::ScriptedDialogs(Where where) : made_(where), previous_(setDialogs(this)) {}

ScriptedDialogs::~ScriptedDialogs() {
    setDialogs(previous_);
    for (const Answer& left : answers_)
        QB_FAIL_AT(left.where) << "Expected message box did not appear: "
                               << (left.text ? shown(*left.text) : std::string("(any text)"));
    // The three kinds share one list of queueing places, which grows with each answer queued and
    // is not shortened when one is used. With three queued and one left, the index is 3 - 1 = 2,
    // the last one queued; this fits dialogs that came in the order they were queued.
    const size_t filesLeft = saves_.size() + opens_.size() + prints_.size();
    if (filesLeft > 0)
        QB_FAIL_AT(fileDialogsQueued_[fileDialogsQueued_.size() - filesLeft])
            << "Expected file or print dialog did not appear";
    if (!whileOpen_.empty())
        QB_FAIL_AT(whileOpenQueued_[whileOpenQueued_.size() - whileOpen_.size()])
            << "A box to act under did not appear";
    for (const Input& left : inputs_)
        QB_FAIL_AT(left.where) << "Expected input box did not appear: "
                               << (left.expected ? shown(left.expected->prompt)
                                                 : std::string("(any)"));
}

ScriptedDialogs& ScriptedDialogs::answer(int result, Where where) {
    answers_.push_back({std::nullopt, result, where});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::expect(const QString& text, int result, Where where) {
    answers_.push_back({text, result, where});
    return *this;
}

// An allowed text may appear any number of times, or not at all: its entry is not consumed, and
// the destructor does not report it.
ScriptedDialogs& ScriptedDialogs::allow(const QString& text, int result) {
    allowed_.push_back({text, result, made_});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::answerSave(std::optional<QString> path, Where where) {
    saves_.push_back(std::move(path));
    fileDialogsQueued_.push_back(where);
    return *this;
}

ScriptedDialogs& ScriptedDialogs::answerOpen(std::optional<QString> path, Where where) {
    opens_.push_back(std::move(path));
    fileDialogsQueued_.push_back(where);
    return *this;
}

ScriptedDialogs& ScriptedDialogs::answerPrint(PrintDialogResult result, Where where) {
    prints_.push_back(result);
    fileDialogsQueued_.push_back(where);
    return *this;
}

ScriptedDialogs& ScriptedDialogs::answerInput(const QString& typed, Where where) {
    inputs_.push_back({std::nullopt, typed, where});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::expectInput(const QString& prompt, const QString& title,
                                              const QString& defaultText, const QString& typed,
                                              Where where) {
    inputs_.push_back({InputBoxRequest{prompt, title, defaultText}, typed, where});
    return *this;
}

QStringList ScriptedDialogs::texts() const {
    QStringList all;
    for (const RecordedBox& box : boxes_)
        all.append(box.text);
    return all;
}

// Forgets only what was shown. Queued answers and actions stay, and still fail the test if they go
// unused.
void ScriptedDialogs::clearRecords() {
    boxes_.clear();
    fileDialogs_.clear();
    printDialogs_.clear();
    inputBoxes_.clear();
    beeps_ = 0;
}

int ScriptedDialogs::messageBox(const MessageBoxRequest& box) {
    RecordedBox record{box.text, box.title, box.style, 0, box.captions};
    // Allowed texts are looked up before the queue, so such a box never uses up an answer meant
    // for another. The dereference relies on allow() always storing a text.
    const auto allowed = std::find_if(allowed_.begin(), allowed_.end(),
                                      [&](const Answer& a) { return *a.text == box.text; });
    if (allowed != allowed_.end()) {
        record.answer = allowed->result;
    } else if (answers_.empty()) {
        QB_FAIL_AT(made_) << "Unexpected message box [" << box.title.toStdString()
                          << "]: " << shown(box.text);
        record.answer = DefaultAnswer(box);
    } else {
        // A copy, because pop_front destroys the element. On a wrong text the failure is reported,
        // yet the queued result is still given.
        const Answer next = answers_.front();
        answers_.pop_front();
        if (next.text && box.text != *next.text)
            QB_FAIL_AT(next.where) << "message box text\n  shown: " << shown(box.text)
                                   << "\nexpected: " << shown(*next.text);
        record.answer = next.result;
    }
    // Recorded before the action and onBox run, so both already find this box in texts().
    boxes_.push_back(record);
    if (takesActivation_)
        holdActivation();
    if (!whileOpen_.empty()) {
        // Taken off the queue before it runs: if the action brings up another box, that one gets
        // the next action, not this one again.
        const std::function<void()> action = std::move(whileOpen_.front());
        whileOpen_.pop_front();
        runInBoxLoop(action);
    }
    if (onBox)
        onBox(record);
    return record.answer;
}

ScriptedDialogs& ScriptedDialogs::whileOpen(std::function<void()> action, Where where) {
    whileOpen_.push_back(std::move(action));
    whileOpenQueued_.push_back(where);
    return *this;
}

// The action comes as an event of the loop, and the loop ends only after a
// further pass, so that what the action posted (a release) is handled in it.
void ScriptedDialogs::runInBoxLoop(const std::function<void()>& action) {
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&loop, &action] {
        action();
        QTimer::singleShot(0, &loop, [&loop] { QTimer::singleShot(0, &loop, &QEventLoop::quit); });
    });
    // Blocks until the quit two timer turns after the action returned, which keeps the references
    // captured above valid.
    loop.exec();
}

// A modal window in place of the box while it is open; then the window it
// took the activation from gets it back, as the window system gives it. A box
// that follows at once, before that came about, belongs to the same window.
void ScriptedDialogs::holdActivation() {
    // With no active window the earlier owner is kept, which is the case of a box that follows at
    // once.
    if (QWidget* active = QApplication::activeWindow())
        activationOwner_ = active;
    QWidget box(nullptr, Qt::Dialog);
    // Must precede show(): Qt ignores a change of modality on a visible window.
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    box.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&box)) << "the box took no activation";
    box.hide();
    if (activationOwner_)
        activationOwner_->activateWindow();
}

std::optional<QString> ScriptedDialogs::saveFileName(const FileDialogRequest& request) {
    fileDialogs_.push_back(request);
    if (saves_.empty()) {
        QB_FAIL_AT(made_) << "Unexpected save dialog: " << request.title.toStdString();
        return std::nullopt;
    }
    return takeFront(saves_);
}

std::optional<QString> ScriptedDialogs::openFileName(const FileDialogRequest& request) {
    fileDialogs_.push_back(request);
    if (opens_.empty()) {
        QB_FAIL_AT(made_) << "Unexpected open dialog: " << request.title.toStdString();
        return std::nullopt;
    }
    return takeFront(opens_);
}

PrintDialogResult ScriptedDialogs::printDialog(QPrinter&, const PrintDialogRequest& request) {
    printDialogs_.push_back(request);
    if (prints_.empty()) {
        QB_FAIL_AT(made_) << "Unexpected print dialog";
        return {};
    }
    const PrintDialogResult result = prints_.front();
    prints_.pop_front();
    return result;
}

QString ScriptedDialogs::inputBox(const InputBoxRequest& request) {
    inputBoxes_.push_back(request);
    if (inputs_.empty()) {
        QB_FAIL_AT(made_) << "Unexpected input box [" << request.title.toStdString()
                          << "]: " << shown(request.prompt);
        return {};
    }
    // Wrong prompt, title and default text are each reported separately, and the typed text is
    // returned regardless.
    const Input next = inputs_.front();
    inputs_.pop_front();
    if (next.expected) {
        const std::pair<QString, QString> parts[] = {
            {request.prompt, next.expected->prompt},
            {request.title, next.expected->title},
            {request.defaultText, next.expected->defaultText}};
        const char* names[] = {"prompt", "title", "default text"};
        for (int i = 0; i < 3; ++i)
            if (parts[i].first != parts[i].second)
                QB_FAIL_AT(next.where)
                    << "input box " << names[i] << "\n  shown: " << shown(parts[i].first)
                    << "\nexpected: " << shown(parts[i].second);
    }
    return next.typed;
}

} // namespace qb::test
