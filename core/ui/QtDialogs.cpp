/*
 * Answers the program's dialog requests with Qt's own modal dialogs, each built for one call with
 * the active window as parent. Requests and answers are translated on the way in and out: button
 * and icon numbers, file filters, print options. Both file dialogs share one set-up step and
 * differ only in their modes and the overwrite question. The mouse pointer has no field of its
 * own; it is read from and written to the application's override cursor.
 */
#include "qb/QtDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

namespace qb {

namespace {

QMessageBox::StandardButton standardButton(int answer) {
    switch (answer) {
    case vbOK:
        return QMessageBox::Ok;
    case vbCancel:
        return QMessageBox::Cancel;
    case vbAbort:
        return QMessageBox::Abort;
    case vbRetry:
        return QMessageBox::Retry;
    case vbIgnore:
        return QMessageBox::Ignore;
    case vbYes:
        return QMessageBox::Yes;
    case vbNo:
        return QMessageBox::No;
    default:
        return QMessageBox::NoButton;
    }
}

QMessageBox::Icon iconOf(int icon) {
    switch (icon) {
    case vbCritical:
        return QMessageBox::Critical;
    case vbQuestion:
        return QMessageBox::Question;
    case vbExclamation:
        return QMessageBox::Warning;
    case vbInformation:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// Qt wants the patterns in brackets, parted by spaces, and the entries parted by ";;". The pair
// "Text" and "*.txt;*.log" becomes "Text (*.txt *.log)", while a description that already ends in
// exactly that bracket is only trimmed.
QString qtFilter(const QString& filter) {
    QStringList entries;
    for (const auto& [description, pattern] : ParseFileFilter(filter)) {
        QString patterns = pattern;
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        const QString shown = QStringLiteral("(") + patterns + QLatin1Char(')');
        // A description that names its patterns already shows them once.
        entries.append(description.trimmed().endsWith(shown)
                           ? description.trimmed()
                           : description + QLatin1Char(' ') + shown);
    }
    return entries.join(QStringLiteral(";;"));
}

void prepare(QFileDialog& dialog, const FileDialogRequest& request) {
    dialog.setWindowTitle(request.title);
    if (!request.initialDir.isEmpty())
        dialog.setDirectory(request.initialDir);
    const QString filter = qtFilter(request.filter);
    // Without a filter the dialog keeps its own default.
    if (!filter.isEmpty()) {
        dialog.setNameFilter(filter);
        const QStringList filters = dialog.nameFilters();
        // The request counts filters from 1, so 2 picks filters[1]; 0 or a number past the end
        // leaves the dialog's first filter chosen.
        const int index = request.filterIndex - 1;
        if (index >= 0 && index < filters.size())
            dialog.selectNameFilter(filters[index]);
    }
    // Comes after the directory is set, because a name without a path is looked up in the dialog's
    // current directory.
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
}

} // namespace

int QtDialogs::messageBox(const MessageBoxRequest& box) {
    QMessageBox message(QApplication::activeWindow());
    message.setWindowTitle(box.title);
    QString text = box.text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Text that looks like markup, such as "<b>", is shown as written instead of being taken for
    // rich text.
    message.setTextFormat(Qt::PlainText);
    message.setText(text);
    message.setIcon(iconOf(box.icon()));
    const QList<int> answers = AnswersOf(box.buttons());
    QList<QAbstractButton*> buttons;
    // Buttons are appended in the order of the answers, so one index serves both lists; the
    // default, the escape button and the result all rely on that. Captions replace the standard
    // texts from the first button on, and buttons beyond the last caption keep theirs.
    for (int answer : answers) {
        QPushButton* button = message.addButton(standardButton(answer));
        if (buttons.size() < box.captions.size())
            button->setText(box.captions[buttons.size()]);
        buttons.append(button);
    }
    // The default button is counted from 1: 2 in a box of three gives index 1, and 4 falls back to
    // the first button.
    const int index = box.defaultButton() - 1;
    message.setDefaultButton(
        static_cast<QPushButton*>(buttons[index < buttons.size() ? index : 0]));
    // Escape and the window's close button answer Cancel where it is offered, or press the only
    // button there is. For other sets the choice is left to Qt.
    if (answers.contains(vbCancel))
        message.setEscapeButton(buttons[answers.indexOf(vbCancel)]);
    else if (answers.size() == 1)
        message.setEscapeButton(buttons.first());
    message.exec();
    // If the box ended without one of these buttons, the caller still gets an answer that was on
    // offer: Cancel if present, else the first.
    const qsizetype clicked = buttons.indexOf(message.clickedButton());
    if (clicked < 0)
        return answers.contains(vbCancel) ? int(vbCancel) : answers.first();
    return answers[clicked];
}

QString QtDialogs::inputBox(const InputBoxRequest& request) {
    QInputDialog input(QApplication::activeWindow());
    input.setObjectName(QStringLiteral("InputBox"));
    input.setWindowTitle(request.title);
    QString prompt = request.prompt;
    prompt.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    input.setLabelText(prompt);
    input.setInputMode(QInputDialog::TextInput);
    input.setTextValue(request.defaultText);
    // Cancelling gives a null string, not the default text.
    return input.exec() == QDialog::Accepted ? input.textValue() : QString();
}

void QtDialogs::beep() {
    QApplication::beep();
}

std::optional<QString> QtDialogs::saveFileName(const FileDialogRequest& request) {
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Qt asks before overwriting unless this option is set.
    if (!request.overwritePrompt)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    prepare(dialog, request);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

std::optional<QString> QtDialogs::openFileName(const FileDialogRequest& request) {
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    prepare(dialog, request);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

PrintDialogResult QtDialogs::printDialog(QPrinter& printer, const PrintDialogRequest& request) {
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    // Starts from the dialog's present options, so only the two flags below change.
    QAbstractPrintDialog::PrintDialogOptions options = dialog.options();
    options.setFlag(QAbstractPrintDialog::PrintPageRange, request.allowPageRanges);
    options.setFlag(QAbstractPrintDialog::PrintSelection, request.allowSelection);
    dialog.setOptions(options);
    // Must be set before the dialog runs, so that it opens with the selection already chosen.
    if (request.allowSelection && request.selectionPreset)
        printer.setPrintRange(QPrinter::Selection);
    PrintDialogResult result;
    result.accepted = dialog.exec() == QDialog::Accepted;
    // The preset above may have put Selection on the printer already, so after a cancelled dialog
    // the range says nothing about the user's choice.
    result.selection = result.accepted && printer.printRange() == QPrinter::Selection;
    return result;
}

void QtDialogs::setMousePointer(MousePointerShape shape) {
    // The console's pointer is one setting, not a stack: back to default
    // removes every hourglass that is still set.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
    if (shape == vbHourglass)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else if (shape == vbArrowHourglass)
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
}

// Any override cursor other than the two that setMousePointer sets is reported as the default.
MousePointerShape QtDialogs::mousePointer() const {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    if (cursor && cursor->shape() == Qt::WaitCursor)
        return vbHourglass;
    return cursor && cursor->shape() == Qt::BusyCursor ? vbArrowHourglass : vbDefault;
}

void InstallQtDialogs() {
    // Static, because the service is handed over by address and must outlive this call.
    static QtDialogs service;
    setDialogs(&service);
}

} // namespace qb
