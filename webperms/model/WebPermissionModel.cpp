#include "qb/WebPermissionModel.h"

#include "qb/Dialogs.h"
#include "qb/VbRuntime.h"

#include <QHash>
#include <QSet>
#include <algorithm>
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
    QString text = rows.text(row, column);
    if (text.isEmpty() && rows.isNull(row, column)) // only an empty text can be NULL
        Raise(vbErrInvalidNull);
    return text;
}

int16_t int16Of(const ado::Rows& rows, long row, int column) {
    const QVariant cell = rows.value(row, column); // no value for NULL
    if (!cell.isValid())
        Raise(vbErrInvalidNull);
    bool number = false;
    // An integer column arrives as int: read without a conversion.
    const qlonglong value =
        cell.typeId() == QMetaType::Int ? cell.toInt(&number) : cell.toLongLong(&number);
    if (!number)
        Raise(vbErrTypeMismatch);
    if (value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max())
        Raise(vbErrOverflow);
    return static_cast<int16_t>(value);
}

// Groups the rows of one map query by their first column, as it comes: each
// run of one name makes one list; `entry(rows, row, first)` makes the list's
// item of a row, `first` being the row's first column as read.
template <typename MakeEntry>
void groupRuns(const ado::Rows& rows, Dictionary<QStringList>& target, MakeEntry&& entry) {
    QString current;
    QStringList run; // the current run's items; its room is kept from run to run
    auto close = [&] {
        if (!current.isEmpty())
            target.Add(current, QStringList(run.cbegin(), run.cend()));
    };
    for (long row = 0; row < rows.rowCount(); ++row) {
        const QString first = textOf(rows, row, 0);
        const QString name = WebName(first);
        if (name == current) {
            if (current.isEmpty())
                throw RuntimeError(91, QStringLiteral("A membership names no group or no user."));
            run.append(entry(rows, row, first));
        } else {
            close();
            current = name;
            run.clear();
            run.append(entry(rows, row, first));
        }
    }
    close();
}

// The model's texts of one load, each distinct text normalised and kept once
// however many rows repeat it.
class SharedNames {
public:
    QString of(const QString& text) {
        const auto found = names_.constFind(text);
        return found != names_.cend() ? *found : *names_.insert(text, WebName(text));
    }

private:
    QHash<QString, QString> names_;
};

} // namespace

void WebUser::CopyObject(const WebUser* source) {
    if (source)
        *this = *source;
}

QString WebName(const QString& text) {
    // Most texts are stored normalised already: those are kept without a copy.
    bool normalised =
        text.isEmpty() || (text.front() != QLatin1Char(' ') && text.back() != QLatin1Char(' '));
    for (qsizetype i = 0; normalised && i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        normalised = c < 0x80 && !(c >= u'a' && c <= u'z');
    }
    return normalised ? text : Trim(text).toUpper();
}

QString MemberEntry(const QString& group, const QString& user) {
    QString entry(group.size() + 1 + user.size(), Qt::Uninitialized);
    QChar* out = std::copy(group.cbegin(), group.cend(), entry.data());
    *out++ = QLatin1Char('.');
    std::copy(user.cbegin(), user.cend(), out);
    return WebName(entry);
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
        dictUser.Reserve(rows.rowCount());
        SharedNames centres;
        for (long row = 0; row < rows.rowCount(); ++row) {
            auto user = std::make_shared<WebUser>();
            user->userid = WebName(textOf(rows, row, 0));
            user->ProfitCenter = centres.of(textOf(rows, row, 1));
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
        dictGroup.Reserve(rows.rowCount());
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
        // At most one list per group and one per user.
        dictGroupUser.Reserve(dictGroup.Count());
        dictUserGroup.Reserve(dictUser.Count());
        groupRuns(cnDBWeb.execute(kMapByGroupQuery).rows(), dictGroupUser,
                  [](const ado::Rows& rows, long row, const QString& group) {
                      return MemberEntry(group, textOf(rows, row, 1));
                  });
        SharedNames groups;
        groupRuns(cnDBWeb.execute(kMapByUserQuery).rows(), dictUserGroup,
                  [&groups](const ado::Rows& rows, long row, const QString&) {
                      return groups.of(textOf(rows, row, 1));
                  });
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

IndexedWebTree BuildIndexedWebTree(const WebPermissionModel& model) {
    const QString root = QStringLiteral("ROOT");
    if (!model.dictGroup.Exists(root))
        throw RuntimeError(424, QStringLiteral("The web database has no group ROOT."));

    QHash<QString, std::vector<const WebGroup*>> children;
    for (const auto& [name, group] : model.dictGroup.entries())
        children[group->Parent].push_back(group.get());

    qsizetype expected = model.dictGroup.Count();
    for (const auto& [name, members] : model.dictGroupUser.entries())
        expected += members.size();
    IndexedWebTree tree;
    tree.nodes.reserve(static_cast<size_t>(expected));
    tree.byKey.reserve(expected);
    QSet<QString> groupsMet;
    groupsMet.reserve(model.dictGroup.Count());
    auto add = [&](const QString& key, WebTreeNode::Picture picture, int parent) {
        const qsizetype before = tree.byKey.size();
        int& slot = tree.byKey[key];
        if (tree.byKey.size() == before)
            return -1; // already in the tree
        slot = static_cast<int>(tree.nodes.size());
        tree.nodes.push_back({key, QString(), picture, parent});
        return slot;
    };
    std::function<void(const QString&, int)> addChildren = [&](const QString& group, int node) {
        groupsMet.insert(group);
        for (const QString& entry : model.dictGroupUser.Item(group))
            add(entry, WebTreeNode::UserIcon, node);
        const auto found = children.constFind(group);
        if (found == children.cend())
            return;
        for (const WebGroup* child : *found) {
            if (groupsMet.contains(child->GroupID))
                continue;
            const int childNode = add(child->GroupID, WebTreeNode::GroupIcon, node);
            if (childNode >= 0)
                addChildren(child->GroupID, childNode);
        }
    };
    addChildren(root, add(root, WebTreeNode::RootIcon, -1));
    return tree;
}

std::vector<WebTreeNode> BuildWebTree(const WebPermissionModel& model) {
    std::vector<WebTreeNode> nodes = BuildIndexedWebTree(model).nodes;
    for (WebTreeNode& node : nodes)
        node.label = MemberLabel(node.key);
    return nodes;
}

} // namespace qb
