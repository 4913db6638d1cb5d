#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace qb {

// Edits one key and its value. Set iFlag, sKey and sValue, show it modally,
// then read iResult (1 OK, 2 Cancel, 0 closed otherwise) and, after OK, the
// trimmed sKey and sValue.
class frmKeyValueEditor : public QDialog {
    Q_OBJECT
public:
    explicit frmKeyValueEditor(QWidget* parent = nullptr);

    QString sKey;
    QString sValue;
    int16_t iFlag = 0; // 1: the key may be edited
    int16_t iResult = 0;

    QLineEdit* txtKeyData;
    QLineEdit* txtValueData;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Form_Load();
    bool loaded_ = false;
};

} // namespace qb
