#pragma once
#include <QDialog>
#include <cstdint>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace qb {

// The display colour of one of three firms as red, green and blue. The
// colours live in the dialog's variables only: they last as long as the
// dialog object, which OK and Cancel only hide.
class frmFirmColor : public QDialog {
    Q_OBJECT
public:
    explicit frmFirmColor(QWidget* parent = nullptr);

    int32_t colorOstrevane = 0;
    int32_t colorVevirozur = 0;
    int32_t colorTraining = 0;

    QComboBox* cmbFirm;
    QGroupBox* fraRGB;
    QLineEdit* txtRed;
    QLineEdit* txtGreen;
    QLineEdit* txtBlue;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Form_Load();
    void cmbFirm_Click();
    void component_Change(QLineEdit* box);
    void cmdOK_Click();
    int32_t& chosenColor();

    bool filling_ = false; // the dialog fills the boxes itself
};

} // namespace qb
