#pragma once
#include "qb/Dialogs.h"

namespace qb {

// The dialogs service of the running console: QMessageBox, QFileDialog,
// QPrintDialog, QInputDialog and the application's override cursor.
class QtDialogs final : public DialogService {
public:
    int messageBox(const MessageBoxRequest& box) override;
    void beep() override;
    std::optional<QString> saveFileName(const FileDialogRequest& request) override;
    std::optional<QString> openFileName(const FileDialogRequest& request) override;
    PrintDialogResult printDialog(QPrinter& printer, const PrintDialogRequest& request) override;
    QString inputBox(const InputBoxRequest& request) override;
    void setMousePointer(MousePointerShape shape) override;
    MousePointerShape mousePointer() const override;
};

// Installs one QtDialogs for the rest of the run.
void InstallQtDialogs();

} // namespace qb
