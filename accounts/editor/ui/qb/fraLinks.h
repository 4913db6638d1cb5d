#pragma once
#include "qb/EditorSection.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace qb {

// Links (frame id 15): the accounts linked to the trader. Links are written
// at once; they carry no marks and take no part in the ordered save.
class fraLinks : public EditorSection {
    Q_OBJECT
public:
    explicit fraLinks(frmUserMgmt& editor);

    QLabel* lblSourceTraderId; // the loaded trader, coloured by the account status
    QTreeWidget* lvLinks;      // Link ID, Source ID, Account ID, Description
    QLineEdit* txtAddNewLink;  // the account id to link; typed letters become capitals
    QLineEdit* txtLinkDescr;
    QPushButton* cmdAddNewLink;
    QPushButton* cmdDeleteLink;

    void RunLoaders() override; // LoadUserLinks(msUser)
    void LoadUserLinks(const QString& sUser);

private:
    void cmdAddNewLink_Click();
    void cmdDeleteLink_Click();
};

} // namespace qb
