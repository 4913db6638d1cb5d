#pragma once
#include <QDialog>

namespace qb {

// Copies settings of one trader (the source) to other traders.
class diaCopy : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString sourceTrader MEMBER sourceTrader)
public:
    explicit diaCopy(QWidget* parent = nullptr);

    // The trader whose settings are copied; set by the opener before showing.
    QString sourceTrader;
};

} // namespace qb
