#include "qb/Dialogs.h"

#include <cstdio>

namespace qb {

namespace {

class ConsoleDialogs final : public DialogService {
public:
    int messageBox(const MessageBoxRequest& box) override {
        std::fprintf(stderr, "[%s] %s\n", qPrintable(box.title), qPrintable(box.text));
        return DefaultAnswer(box);
    }
    void beep() override {}
    std::optional<QString> saveFileName(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<QString> openFileName(const FileDialogRequest&) override { return std::nullopt; }
    PrintDialogResult printDialog(QPrinter&, const PrintDialogRequest&) override { return {}; }
    void setMousePointer(MousePointerShape shape) override { shape_ = shape; }
    MousePointerShape mousePointer() const override { return shape_; }

private:
    MousePointerShape shape_ = vbDefault;
};

ConsoleDialogs& fallback() {
    static ConsoleDialogs service;
    return service;
}

DialogService*& installed() {
    static DialogService* service = nullptr;
    return service;
}

} // namespace

DialogService& dialogs() {
    return installed() ? *installed() : fallback();
}

DialogService* setDialogs(DialogService* service) {
    DialogService* previous = installed();
    installed() = service;
    return previous;
}

int MsgBox(const QString& prompt, int style, const QString& title) {
    MessageBoxRequest box;
    box.text = prompt;
    box.style = style;
    box.title = title.isEmpty() ? QString::fromLatin1(kAppTitle) : title;
    return dialogs().messageBox(box);
}

QString InputBox(const QString& prompt, const QString& title, const QString& defaultText) {
    InputBoxRequest request;
    request.prompt = prompt;
    request.title = title.isEmpty() ? QString::fromLatin1(kAppTitle) : title;
    request.defaultText = defaultText;
    return dialogs().inputBox(request);
}

void Beep() {
    dialogs().beep();
}
void SetMousePointer(MousePointerShape shape) {
    dialogs().setMousePointer(shape);
}
MousePointerShape MousePointer() {
    return dialogs().mousePointer();
}

QList<int> AnswersOf(int buttons) {
    switch (buttons) {
    case vbOKCancel:
        return {vbOK, vbCancel};
    case vbAbortRetryIgnore:
        return {vbAbort, vbRetry, vbIgnore};
    case vbYesNoCancel:
        return {vbYes, vbNo, vbCancel};
    case vbYesNo:
        return {vbYes, vbNo};
    case vbRetryCancel:
        return {vbRetry, vbCancel};
    default:
        return {vbOK};
    }
}

int DefaultAnswer(const MessageBoxRequest& box) {
    const QList<int> answers = AnswersOf(box.buttons());
    const int index = box.defaultButton() - 1;
    return index < answers.size() ? answers[index] : answers.first();
}

QList<QPair<QString, QString>> ParseFileFilter(const QString& filter) {
    QList<QPair<QString, QString>> entries;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        entries.append({parts[i], parts[i + 1]});
    return entries;
}

} // namespace qb
