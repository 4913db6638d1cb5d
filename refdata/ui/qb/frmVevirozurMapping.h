#pragma once
// "Vevirozur Mapping": the clearing firm's symbol for each trading symbol,
// added, changed and removed one mapping at a time. A new instance for every
// opening, shown modal.
#include "qb/BackgroundQuery.h"

#include <QWidget>
#include <functional>

class QGroupBox;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QTreeView;

namespace qb {

class Session;
class RowsModel;
class RowsSortProxy;
class WindowWork;

class frmVevirozurMapping : public QWidget {
    Q_OBJECT
public:
    explicit frmVevirozurMapping(Session& session, QWidget* parent = nullptr);

    QTreeView* lvVevirozurMapping;
    QGroupBox* fraMapping;
    QLineEdit* txtFrom;
    QLineEdit* txtTo;
    QPushButton* cmdAddEdit;
    QPushButton* cmdRemove;

protected:
    void showEvent(QShowEvent* event) override;

private:
    Session& session_;
    WindowWork* work_;
    void LoadMappings();
    void OnLoadEnd(async::Ended outcome);
    void ShowMapping(const QModelIndex& sortedRow);
    void Lookup();
    // Checks and asks; once confirmed, writes the mapping. `then` learns
    // whether it was written (a failure shown).
    void SaveMapping(const QString& tradingSymbol, const QString& clearingSymbol,
                     const QString& action, const std::function<void(bool written)>& then);
    void cmdAddEdit_Click();
    void cmdRemove_Click();

    RowsModel* mappings_;
    RowsSortProxy* sorted_;
    BackgroundQuery loading_{this}; // a child: the window's loads are found among its children
    bool loaded_ = false;
};

} // namespace qb
