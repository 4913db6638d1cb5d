#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qb {

class Session;

// One-line prompt whose typed letters become capitals. One instance kept by
// the window registry, hidden (not destroyed) between prompts.
class frmPrompt : public QDialog {
    Q_OBJECT
public:
    explicit frmPrompt(QWidget* parent = nullptr);

    bool bCancel = true; // false once the dialog was left with Cancel
    QString sValue;      // the trimmed text confirmed with OK

    QLabel* lblPrompt;
    QLineEdit* txtValue;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    void reject() override; // Escape and the close box are Cancel

private:
    void cmdOK_Click();
    void cmdCancel_Click();
};

// Asks for one value: true after OK with the trimmed text in `value`, false
// after Cancel (or the close box) with `value` untouched.
bool PromptForValue(Session& session, const QString& prompt, const QString& caption,
                    QString& value);

} // namespace qb
