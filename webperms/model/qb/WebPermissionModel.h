#pragma once
// The web site's users, groups and memberships as the console holds them:
// read in full from the web permissions database, every text trimmed and
// upper-cased, kept in dictionaries in the order the database returned them.
#include "ado/Ado.h"
#include "qb/Collections.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

namespace qb {

// The permission record of one web user.
class WebUser {
public:
    QString userid;
    QString ProfitCenter;
    int16_t FinanceAccountingView = 0;
    int16_t FinanceAccess = 0;
    int16_t TradingAccess = 0;
    int16_t ManagerAccess = 0;
    int16_t AdministrativeAccess = 0;
    int16_t SiteAccess = 0;

    // Copies every field of source; nothing without one.
    void CopyObject(const WebUser* source);
};

// One group of the organisation tree.
class WebGroup {
public:
    QString GroupID;
    QString Parent;
    QString GroupDes;
    QString Child;
    QString Sibling;
};

using WebUserPtr = std::shared_ptr<WebUser>;
using WebGroupPtr = std::shared_ptr<WebGroup>;

// A text as the model stores it: blanks around it removed, upper-case.
QString WebName(const QString& text);
// "GROUP.USER", the member entry of a map row (also the key of its tree node).
QString MemberEntry(const QString& group, const QString& user);
// The user id of a member entry: the text after its first ".".
QString MemberLabel(const QString& entry);

// The boxes of the web permission screens: "<prefix>", the error's number and
// description on lines of their own, critical icon, the application's title.
void ShowWebError(const QString& prefix, const std::exception& error);

class WebPermissionModel {
public:
    ado::Connection cnDBWeb;
    Dictionary<WebUserPtr> dictUser;
    Dictionary<WebGroupPtr> dictGroup;
    Dictionary<QStringList> dictGroupUser; // group -> member entries
    Dictionary<QStringList> dictUserGroup; // user -> group names

    // Each fills its dictionary from its table; a failure keeps the rows
    // read before it and shows "Wrong".
    void LoadWebUsers();
    void LoadWebGroups();
    void LoadUserGroupMaps();
    // The three loads with their queries sent together: the server runs the
    // later ones while the earlier rows are taken in. The same dictionaries
    // and boxes as the three loads one after another.
    void LoadAll();
    // Empties the four dictionaries.
    void ClearData();
};

// One node of the organisation tree.
struct WebTreeNode {
    enum Picture { RootIcon, GroupIcon, UserIcon };
    QString key;
    QString label;
    Picture picture = GroupIcon;
    int parent = -1; // index of the parent node; -1 for ROOT
};

// The tree in node order: ROOT, then under each group its users, then its
// child groups (each followed by its own nodes). A key already present is not
// added again, nor is a group met a second time (a Parent loop). Raises a
// run-time error when there is no group "ROOT".
std::vector<WebTreeNode> BuildWebTree(const WebPermissionModel& model);

// The same nodes with the index of each key, their labels left empty (a
// node's label is MemberLabel of its key): what a view of the tree keeps.
struct IndexedWebTree {
    std::vector<WebTreeNode> nodes;
    QHash<QString, int> byKey;
};
IndexedWebTree BuildIndexedWebTree(const WebPermissionModel& model);

// A key with "." is a user's node, any other a group's.
inline bool IsUserKey(const QString& key) {
    return key.contains(QLatin1Char('.'));
}

} // namespace qb
