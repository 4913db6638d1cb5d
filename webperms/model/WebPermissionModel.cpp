#include "qb/WebPermissionModel.h"

#include "qb/Dialogs.h"
#include "qb/VbRuntime.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <charconv>
#include <functional>
#include <limits>
#include <string>
#include <string_view>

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

// A text that is ASCII without a lower-case letter and without a blank at
// either end is its own WebName.
bool plainAscii(QByteArrayView text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80 || (c >= 'a' && c <= 'z'))
            return false;
    return true;
}

bool plainName(QByteArrayView text) {
    return plainAscii(text) && (text.empty() || (text.front() != ' ' && text.back() != ' '));
}

QString nameOf(QByteArrayView text) {
    if (plainName(text))
        return QString::fromLatin1(text);
    return WebName(QString::fromUtf8(text));
}

std::string_view viewOf(QByteArrayView text) {
    return {text.data(), static_cast<size_t>(text.size())};
}

// The UTF-8 of nameOf(text): the text itself when it is its own name.
std::string_view nameBytes(QByteArrayView text, std::string& scratch) {
    if (plainName(text))
        return viewOf(text);
    scratch = nameOf(text).toStdString();
    return scratch;
}

// The cells of one result read as textOf, WebName and int16Of read them,
// straight from the bytes the server sent where the column's type allows.
class Cells {
public:
    explicit Cells(const ado::Rows& rows) : rows_(rows) {
        for (int c = 0; c < rows.columnCount() && c < kColumns; ++c) {
            const ado::DataTypeEnum type = rows.columnType(c);
            text_[c] = type == ado::adVarChar || type == ado::adChar || type == ado::adLongVarChar;
            integer_[c] = type == ado::adSmallInt || type == ado::adInteger;
        }
    }
    long rowCount() const { return rows_.rowCount(); }
    // Whether bytes() of the column points into the rows (and stays valid).
    bool isText(int column) const { return text_[column]; }
    // The cell as UTF-8; raises for NULL. For a column that is not text, the
    // view holds until the next call for that column.
    QByteArrayView bytes(long row, int column) {
        if (!text_[column]) {
            scratch_[column] = textOf(rows_, row, column).toUtf8();
            return scratch_[column];
        }
        const QByteArrayView cell = rows_.bytes(row, column);
        if (cell.isNull())
            Raise(vbErrInvalidNull);
        return cell;
    }
    QString name(long row, int column) { return nameOf(bytes(row, column)); }
    int16_t int16(long row, int column) const {
        if (integer_[column]) {
            const QByteArrayView cell = rows_.bytes(row, column);
            int value = 0;
            const auto [end, error] = std::from_chars(cell.begin(), cell.end(), value);
            if (!cell.isNull() && error == std::errc() && end == cell.end() &&
                value >= std::numeric_limits<int16_t>::min() &&
                value <= std::numeric_limits<int16_t>::max())
                return static_cast<int16_t>(value);
        }
        return int16Of(rows_, row, column); // also every error
    }

private:
    static constexpr int kColumns = 8;
    const ado::Rows& rows_;
    bool text_[kColumns] = {};
    bool integer_[kColumns] = {};
    QByteArray scratch_[kColumns];
};

// "GROUP.USER" of two cells in one allocation.
QString memberEntry(QByteArrayView group, QByteArrayView user) {
    const char first = group.empty() ? '.' : group.front();
    const char last = user.empty() ? '.' : user.back();
    if (first == ' ' || last == ' ' || !plainAscii(group) || !plainAscii(user))
        return MemberEntry(QString::fromUtf8(group), QString::fromUtf8(user));
    QString entry(group.size() + 1 + user.size(), Qt::Uninitialized);
    QChar* out = entry.data();
    for (const char c : group)
        *out++ = QLatin1Char(c);
    *out++ = QLatin1Char('.');
    for (const char c : user)
        *out++ = QLatin1Char(c);
    return entry;
}

// The UTF-8 of memberEntry(group, user).
std::string_view memberEntryBytes(QByteArrayView group, QByteArrayView user, std::string& scratch) {
    const char first = group.empty() ? '.' : group.front();
    const char last = user.empty() ? '.' : user.back();
    if (first == ' ' || last == ' ' || !plainAscii(group) || !plainAscii(user)) {
        scratch = MemberEntry(QString::fromUtf8(group), QString::fromUtf8(user)).toStdString();
        return scratch;
    }
    scratch.assign(group.data(), static_cast<size_t>(group.size()));
    scratch += '.';
    scratch.append(user.data(), static_cast<size_t>(user.size()));
    return scratch;
}

// Notes the runs of the rows of one map query by their first column, as they
// come: each run of one name is a key of `target`, its value made from the
// run's rows when it is asked for. The cells the value reads are checked now,
// so that a bad one ends the load at its row.
void noteRuns(const ado::Rows& rows, LoadedDictionary<QStringList>& target) {
    Cells cells(rows);
    target.BeginLoad(rows);
    std::string current, scratch;
    long start = 0;
    QByteArrayView previous; // the first cell of the row before (a text column's)
    auto close = [&](long end) {
        if (!current.empty())
            target.AddLoaded(current, start, end);
    };
    for (long row = 0; row < cells.rowCount(); ++row) {
        const QByteArrayView first = cells.bytes(row, 0);
        // A cell equal to the one before names the same; any other is normalised.
        bool same = row > 0 && cells.isText(0) && first == previous;
        if (!same) {
            const std::string_view name = nameBytes(first, scratch);
            same = name == current;
            if (!same) {
                close(row);
                current.assign(name);
                start = row;
            }
        }
        if (same && current.empty())
            throw RuntimeError(91, QStringLiteral("A membership names no group or no user."));
        (void)cells.bytes(row, 1);
        previous = first;
    }
    close(cells.rowCount());
}

WebUserPtr userOf(const ado::Rows& rows, long row, long) {
    Cells cells(rows);
    auto user = std::make_shared<WebUser>();
    user->userid = cells.name(row, 0);
    user->ProfitCenter = cells.name(row, 1);
    user->FinanceAccountingView = cells.int16(row, 2);
    user->FinanceAccess = cells.int16(row, 3);
    user->TradingAccess = cells.int16(row, 4);
    user->ManagerAccess = cells.int16(row, 5);
    user->AdministrativeAccess = cells.int16(row, 6);
    user->SiteAccess = cells.int16(row, 7);
    return user;
}

QStringList membersOf(const ado::Rows& rows, long first, long last) {
    Cells cells(rows);
    QStringList members;
    members.reserve(last - first);
    for (long row = first; row < last; ++row)
        members.append(memberEntry(cells.bytes(row, 0), cells.bytes(row, 1)));
    return members;
}

QStringList groupsOf(const ado::Rows& rows, long first, long last) {
    Cells cells(rows);
    QStringList groups;
    groups.reserve(last - first);
    for (long row = first; row < last; ++row)
        groups.append(cells.name(row, 1));
    return groups;
}

void fillUsers(WebPermissionModel& model, const ado::Rows& rows) {
    if (rows.rowCount() == 0)
        return;
    model.dictUser.RemoveAll();
    model.dictUser.BeginLoad(rows);
    Cells cells(rows);
    std::string scratch;
    for (long row = 0; row < rows.rowCount(); ++row) {
        // Every cell is read as userOf reads it, so that a bad one ends the load here.
        const std::string_view id = nameBytes(cells.bytes(row, 0), scratch);
        (void)cells.bytes(row, 1);
        for (int column = 2; column < 8; ++column)
            (void)cells.int16(row, column);
        model.dictUser.AddLoaded(id, row, row + 1);
    }
}

void fillGroups(WebPermissionModel& model, const ado::Rows& rows) {
    if (rows.rowCount() == 0)
        return;
    model.dictGroup.RemoveAll();
    Cells cells(rows);
    for (long row = 0; row < rows.rowCount(); ++row) {
        auto group = std::make_shared<WebGroup>();
        group->GroupID = cells.name(row, 0);
        group->Parent = cells.name(row, 2);
        group->GroupDes = cells.name(row, 1);
        group->Child = cells.name(row, 3);
        group->Sibling = cells.name(row, 4);
        model.dictGroup.Add(group->GroupID, group);
    }
}

// The first pass of the map load: the member entries of each group.
void fillGroupMembers(WebPermissionModel& model, const ado::Rows& rows) {
    noteRuns(rows, model.dictGroupUser);
}

// The second pass: the groups of each user.
void fillUserGroups(WebPermissionModel& model, const ado::Rows& rows) {
    noteRuns(rows, model.dictUserGroup);
}

} // namespace

WebPermissionModel::WebPermissionModel()
    : dictUser(userOf), dictGroupUser(membersOf), dictUserGroup(groupsOf) {}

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

namespace {

// One load: its query's rows into the model; what it throws is its failure.
WebLoadFailures loadOne(WebLoadPart part, const std::function<void()>& load) {
    WebLoadFailures failed;
    try {
        load();
    } catch (const std::exception& error) {
        failed.add(DbFailure::Of(error), part);
    }
    return failed;
}

} // namespace

WebLoadFailures WebPermissionModel::LoadWebUsers(ado::Connection& cn) {
    return loadOne(WebLoadPart::Users, [&] { fillUsers(*this, cn.execute(kUsersQuery).rows()); });
}

WebLoadFailures WebPermissionModel::LoadWebGroups(ado::Connection& cn) {
    return loadOne(WebLoadPart::Groups,
                   [&] { fillGroups(*this, cn.execute(kGroupsQuery).rows()); });
}

WebLoadFailures WebPermissionModel::LoadUserGroupMaps(ado::Connection& cn) {
    return loadOne(WebLoadPart::Maps, [&] {
        fillGroupMembers(*this, cn.execute(kMapByGroupQuery).rows());
        fillUserGroups(*this, cn.execute(kMapByUserQuery).rows());
    });
}

WebLoadFailures WebPermissionModel::LoadAll(ado::Connection& cn) {
    void (*const fills[])(WebPermissionModel&, const ado::Rows&) = {
        fillUsers, fillGroups, fillGroupMembers, fillUserGroups};
    const WebLoadPart parts[] = {WebLoadPart::Users, WebLoadPart::Groups, WebLoadPart::Maps,
                                 WebLoadPart::Maps};
    WebLoadFailures failures;
    int handed = 0;
    bool membersFailed = false;
    try {
        cn.executeEach({kUsersQuery, kGroupsQuery, kMapByGroupQuery, kMapByUserQuery},
                       [&](int index, const ado::Rows& rows, std::exception_ptr failure) {
                           ++handed;
                           if (index == 3 && membersFailed)
                               return; // the map load ended with its first pass
                           try {
                               if (failure)
                                   std::rethrow_exception(failure);
                               fills[index](*this, rows);
                           } catch (const std::exception& error) {
                               membersFailed = index == 2;
                               failures.add(DbFailure::Of(error, cn), parts[index]);
                           }
                       });
    } catch (const std::exception& error) {
        if (handed > 0) {
            failures.add(DbFailure::Of(error, cn), parts[std::min(handed, 3)]);
        } else { // not even sent: each load on its own, with its own failure
            failures.append(LoadWebUsers(cn));
            failures.append(LoadWebGroups(cn));
            failures.append(LoadUserGroupMaps(cn));
        }
    }
    return failures;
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

    IndexedWebTree tree;
    // At most a node per group and per membership.
    const size_t most = static_cast<size_t>(model.dictGroup.Count()) +
                        static_cast<size_t>(model.dictGroupUser.LoadedRowCount());
    tree.keys.reserve(most, 16 * most);
    tree.parents.reserve(most);
    tree.pictures.reserve(most);
    QSet<QString> groupsMet;
    groupsMet.reserve(model.dictGroup.Count());
    auto add = [&](std::string_view key, WebTreeNode::Picture picture, int parent) {
        const int known = tree.keys.count();
        if (tree.keys.add(key) != known)
            return -1; // already in the tree
        tree.parents.push_back(parent);
        tree.pictures.push_back(picture);
        return known;
    };
    std::string scratch;
    auto addUsers = [&](const QString& group, int node) {
        long first = 0, last = 0;
        if (const ado::Rows* rows = model.dictGroupUser.LoadedRows(group, &first, &last)) {
            Cells cells(*rows);
            for (long row = first; row < last; ++row)
                add(memberEntryBytes(cells.bytes(row, 0), cells.bytes(row, 1), scratch),
                    WebTreeNode::UserIcon, node);
            return;
        }
        for (const QString& entry : model.dictGroupUser.Item(group))
            add(entry.toStdString(), WebTreeNode::UserIcon, node);
    };
    std::function<void(const QString&, int)> addChildren = [&](const QString& group, int node) {
        groupsMet.insert(group);
        addUsers(group, node);
        const auto found = children.constFind(group);
        if (found == children.cend())
            return;
        for (const WebGroup* child : *found) {
            if (groupsMet.contains(child->GroupID))
                continue;
            const int childNode = add(child->GroupID.toStdString(), WebTreeNode::GroupIcon, node);
            if (childNode >= 0)
                addChildren(child->GroupID, childNode);
        }
    };
    addChildren(root, add(root.toStdString(), WebTreeNode::RootIcon, -1));
    return tree;
}

} // namespace qb
