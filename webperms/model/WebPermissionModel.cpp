#include "qb/WebPermissionModel.h"

#include "qb/Dialogs.h"
#include "qb/VbRuntime.h"

#include <QHash>
#include <QSet>
#include <functional>
#include <limits>

namespace qb {

namespace {

const QString kUsersQuery =
    QStringLiteral("SELECT UserID, ProfitCenter, FinanceAccountingView, FinanceAccess, "
                   "TradingAccess, ManagerAccess, AdministrativeAccess, SiteAccess "
                   "From tblWebUserPermission order by UserID");
const QString kGroupsQuery =
    QStringLiteral("SELECT OrganizationName, OrganizationDescription, Parent, FirstChild, "
                   "NextSibling From tblWebOrganization Order by OrganizationName");
const QString kMapByGroupQuery = QStringLiteral(
    "SELECT OrganizationName, UserID FROM tblWebUserOrgMap Order by OrganizationName");
const QString kMapByUserQuery =
    QStringLiteral("SELECT UserID, OrganizationName FROM tblWebUserOrgMap Order by UserID");

// A value as the console reads it: NULL is no text and no number.
QString textOf(const ado::Rows& rows, long row, int column) {
    if (rows.isNull(row, column))
        Raise(vbErrInvalidNull);
    return rows.text(row, column);
}

int16_t int16Of(const ado::Rows& rows, long row, int column) {
    if (rows.isNull(row, column))
        Raise(vbErrInvalidNull);
    bool number = false;
    const qlonglong value = rows.value(row, column).toLongLong(&number);
    if (!number)
        Raise(vbErrTypeMismatch);
    if (value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max())
        Raise(vbErrOverflow);
    return static_cast<int16_t>(value);
}

// Groups the rows of one map query by their first column, as it comes: each
// run of one name makes one list; `entry` makes the list's item of a row.
void groupRuns(const ado::Rows& rows, Dictionary<QStringList>& target,
               const std::function<QString(const ado::Rows&, long)>& entry) {
    QString current;
    QStringList list;
    for (long row = 0; row < rows.rowCount(); ++row) {
        const QString name = WebName(textOf(rows, row, 0));
        if (name == current) {
            if (current.isEmpty())
                throw RuntimeError(91, QStringLiteral("A membership names no group or no user."));
            list.append(entry(rows, row));
        } else {
            if (!current.isEmpty())
                target.Add(current, list);
            current = name;
            list = {entry(rows, row)};
        }
    }
    if (!current.isEmpty())
        target.Add(current, list);
}

} // namespace

void WebUser::CopyObject(const WebUser* source) {
    if (source)
        *this = *source;
}

QString WebName(const QString& text) {
    return Trim(text).toUpper();
}

QString MemberEntry(const QString& group, const QString& user) {
    return WebName(group + QLatin1Char('.') + user);
}

QString MemberLabel(const QString& entry) {
    return entry.mid(entry.indexOf(QLatin1Char('.')) + 1);
}

void ShowWebError(const QString& prefix, const std::exception& error) {
    setCurrentErrorFrom(error);
    MsgBox(prefix + kCrLf + QString::number(currentError().number()) + kCrLf +
               currentError().description(),
           vbOKOnly + vbCritical);
}

void WebPermissionModel::LoadWebUsers() {
    try {
        const ado::Rows rows = cnDBWeb.execute(kUsersQuery).rows();
        if (rows.rowCount() == 0)
            return;
        dictUser.RemoveAll();
        for (long row = 0; row < rows.rowCount(); ++row) {
            auto user = std::make_shared<WebUser>();
            user->userid = WebName(textOf(rows, row, 0));
            user->ProfitCenter = WebName(textOf(rows, row, 1));
            user->FinanceAccountingView = int16Of(rows, row, 2);
            user->FinanceAccess = int16Of(rows, row, 3);
            user->TradingAccess = int16Of(rows, row, 4);
            user->ManagerAccess = int16Of(rows, row, 5);
            user->AdministrativeAccess = int16Of(rows, row, 6);
            user->SiteAccess = int16Of(rows, row, 7);
            dictUser.Add(user->userid, user);
        }
    } catch (const std::exception& error) {
        ShowWebError(QStringLiteral("Wrong"), error);
    }
}

void WebPermissionModel::LoadWebGroups() {
    try {
        const ado::Rows rows = cnDBWeb.execute(kGroupsQuery).rows();
        if (rows.rowCount() == 0)
            return;
        dictGroup.RemoveAll();
        for (long row = 0; row < rows.rowCount(); ++row) {
            auto group = std::make_shared<WebGroup>();
            group->GroupID = WebName(textOf(rows, row, 0));
            group->Parent = WebName(textOf(rows, row, 2));
            group->GroupDes = WebName(textOf(rows, row, 1));
            group->Child = WebName(textOf(rows, row, 3));
            group->Sibling = WebName(textOf(rows, row, 4));
            dictGroup.Add(group->GroupID, group);
        }
    } catch (const std::exception& error) {
        ShowWebError(QStringLiteral("Wrong"), error);
    }
}

void WebPermissionModel::LoadUserGroupMaps() {
    try {
        groupRuns(cnDBWeb.execute(kMapByGroupQuery).rows(), dictGroupUser,
                  [](const ado::Rows& rows, long row) {
                      return MemberEntry(textOf(rows, row, 0), textOf(rows, row, 1));
                  });
        groupRuns(cnDBWeb.execute(kMapByUserQuery).rows(), dictUserGroup,
                  [](const ado::Rows& rows, long row) { return WebName(textOf(rows, row, 1)); });
    } catch (const std::exception& error) {
        ShowWebError(QStringLiteral("Wrong"), error);
    }
}

void WebPermissionModel::ClearData() {
    dictGroup.RemoveAll();
    dictUser.RemoveAll();
    dictGroupUser.RemoveAll();
    dictUserGroup.RemoveAll();
}

std::vector<WebTreeNode> BuildWebTree(const WebPermissionModel& model) {
    const QString root = QStringLiteral("ROOT");
    if (!model.dictGroup.Exists(root))
        throw RuntimeError(424, QStringLiteral("The web database has no group ROOT."));

    QHash<QString, std::vector<const WebGroup*>> children;
    for (const auto& [name, group] : model.dictGroup.entries())
        children[group->Parent].push_back(group.get());

    qsizetype expected = model.dictGroup.Count();
    for (const auto& [name, members] : model.dictGroupUser.entries())
        expected += members.size();
    std::vector<WebTreeNode> nodes;
    nodes.reserve(static_cast<size_t>(expected));
    QSet<QString> keys;
    keys.reserve(expected);
    QSet<QString> groupsMet;
    groupsMet.reserve(model.dictGroup.Count());
    auto add = [&](const QString& key, const QString& label, WebTreeNode::Picture picture,
                   int parent) {
        if (keys.contains(key))
            return -1;
        keys.insert(key);
        nodes.push_back({key, label, picture, parent});
        return static_cast<int>(nodes.size()) - 1;
    };
    std::function<void(const QString&, int)> addChildren = [&](const QString& group, int node) {
        groupsMet.insert(group);
        for (const QString& entry : model.dictGroupUser.Item(group))
            add(entry, MemberLabel(entry), WebTreeNode::UserIcon, node);
        const auto found = children.constFind(group);
        if (found == children.cend())
            return;
        for (const WebGroup* child : *found) {
            if (groupsMet.contains(child->GroupID))
                continue;
            const int childNode = add(child->GroupID, child->GroupID, WebTreeNode::GroupIcon, node);
            if (childNode >= 0)
                addChildren(child->GroupID, childNode);
        }
    };
    addChildren(root, add(root, root, WebTreeNode::RootIcon, -1));
    return nodes;
}

} // namespace qb
