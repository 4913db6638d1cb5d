#pragma once
#include "qb/DoneTradeRecord.h"

#include <QDialog>
#include <QStringList>

#include <cstdint>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace qb {

// "Prime Broker Info": adds or changes one executing-broker account on a copy
// of the caller's record, checks it, asks for confirmation and hands the copy
// back (Result 1). It writes nothing.
class dlgPrimeBrokerEntries : public QDialog {
    Q_OBJECT
public:
    explicit dlgPrimeBrokerEntries(QWidget* parent = nullptr);

    int16_t Result = 2; // 1 only after a confirmed Save
    DoneTradeRecord aRecord;

    // sAction "A" adds, anything else changes; oRecord is copied, never
    // changed; existAcronym holds the trader's other acronyms, each followed
    // by CR LF.
    void Initialize(const QString& sAction, const DoneTradeRecord& oRecord,
                    const QString& existAcronym);

    QGroupBox* frame_BrokerInfo_TraderId;
    QLineEdit* txt_DoneTrade_TaxId;
    QLineEdit* txt_DoneTrade_BrokerAccount;
    QLineEdit* txt_DoneTrade_ExecutingBroker;
    QLineEdit* txt_DoneTrade_ClearingFirm;
    QComboBox* cmb_DoneTrade_Form150;
    QLineEdit* txt_DoneTrade_Acronym;
    QLineEdit* txt_DoneTrade_ClearingAcronym;
    QLineEdit* txt_DoneTrade_DTC;
    QComboBox* cmb_DoneTrade_Form1ScheduleA;
    QLineEdit* txt_DoneTrade_BrokerContact;
    QLineEdit* txt_DoneTrade_BrokerPhone;
    QLineEdit* txt_DoneTrade_BrokerFax;
    QLineEdit* txt_DoneTrade_BrokerEmail;
    QLineEdit* txt_DoneTrade_ClearingContact;
    QLineEdit* txt_DoneTrade_ContactPhone;
    QLineEdit* txt_DoneTrade_ContactFax;
    QLineEdit* txt_DoneTrade_ContactEmail;
    QCheckBox* chkActive;
    QPushButton* OKButton; // "Save"
    QPushButton* CancelButton;

protected:
    void showEvent(QShowEvent* e) override;

private:
    struct Box {
        QLineEdit* box;
        QString DoneTradeRecord::*field;
    };
    QList<Box> boxes() const;
    void Form_Load();
    void ActiveClick(bool ticked);
    // The checks an active account needs; false after the first failing one.
    bool ActiveChecksPass();
    void AcronymChange();
    void SaveClick();

    QString action_;
    QStringList existing_;
    bool loaded_ = false;
};

} // namespace qb
