#pragma once
// The web site's users, groups and memberships as the console holds them:
// read in full from the web permissions database, every text trimmed and
// upper-cased, kept in dictionaries in the order the database returned them.
#include "ado/Ado.h"
#include "qb/Collections.h"
#include "qb/Outcome.h"
#include "qb/TextNumbers.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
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

// A dictionary as Dictionary is (keys in the order they were added, compared
// exactly) whose entries from a load stay in the load's rows until they are
// asked for: the load notes each key with its rows, and the key's value is
// made from them the first time Item() or entries() wants it. Values added or
// set otherwise are kept as given.
template <typename V> class LoadedDictionary {
public:
    using Entry = std::pair<QString, V>;
    // Makes a value from its rows [first, last) of a load.
    using Maker = V (*)(const ado::Rows& rows, long first, long last);

    explicit LoadedDictionary(Maker make) : make_(make) {}

    bool Exists(const QString& key) const { return numberOf(key) >= 0; }
    int Count() const { return keys_.count(); }
    // Adding a key that is already there raises the duplicate-key error.
    void Add(const QString& key, V value) {
        const QByteArray utf8 = key.toUtf8();
        addKey(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
        slots_.back().value = std::move(value);
    }
    // Replaces the value of a key, or adds the key at the end when it is new.
    void Set(const QString& key, V value) {
        const int number = numberOf(key);
        if (number < 0)
            return Add(key, std::move(value));
        Slot& slot = slots_[static_cast<size_t>(number)];
        slot.value = std::move(value);
        slot.source = -1;
        entriesMade_ = false;
    }
    // The value of a key; a missing key gives the default value.
    V Item(const QString& key) const {
        const int number = numberOf(key);
        return number < 0 ? V{} : valueOf(number);
    }
    QStringList Keys() const {
        QStringList keys;
        keys.reserve(Count());
        for (int number = 0; number < Count(); ++number)
            keys.append(keyOf(number));
        return keys;
    }
    // Every entry in order, each value made.
    const std::vector<Entry>& entries() const {
        if (!entriesMade_) {
            entries_.clear();
            entries_.reserve(static_cast<size_t>(Count()));
            for (int number = 0; number < Count(); ++number)
                entries_.emplace_back(keyOf(number), valueOf(number));
            entriesMade_ = true;
        }
        return entries_;
    }
    void RemoveAll() {
        keys_.clear();
        slots_.clear();
        sources_.clear();
        entries_.clear();
        entriesMade_ = false;
    }

    // A load: its rows, then each key (UTF-8) with the rows of its value;
    // a key that is already there raises the duplicate-key error.
    void BeginLoad(const ado::Rows& rows) { sources_.push_back(rows); }
    void AddLoaded(std::string_view key, long first, long last) {
        addKey(key);
        Slot& slot = slots_.back();
        slot.source = static_cast<int>(sources_.size()) - 1;
        slot.first = first;
        slot.last = last;
    }
    // The rows of the loads, all together.
    long LoadedRowCount() const {
        long rows = 0;
        for (const ado::Rows& source : sources_)
            rows += source.rowCount();
        return rows;
    }
    // The rows a key's value comes from, while it is as loaded; nullptr for
    // a missing key and for one whose value was added or set.
    const ado::Rows* LoadedRows(const QString& key, long* first, long* last) const {
        const int number = numberOf(key);
        if (number < 0 || slots_[static_cast<size_t>(number)].source < 0)
            return nullptr;
        const Slot& slot = slots_[static_cast<size_t>(number)];
        *first = slot.first;
        *last = slot.last;
        return &sources_[static_cast<size_t>(slot.source)];
    }

private:
    struct Slot {
        int source = -1; // sources_, while the value is as loaded
        long first = 0;
        long last = 0;
        mutable std::optional<V> value;
    };
    int numberOf(const QString& key) const {
        const QByteArray utf8 = key.toUtf8();
        return keys_.find(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
    }
    QString keyOf(int number) const {
        const std::string_view key = keys_.text(number);
        return QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
    }
    const V& valueOf(int number) const {
        const Slot& slot = slots_[static_cast<size_t>(number)];
        if (!slot.value)
            slot.value = make_(sources_[static_cast<size_t>(slot.source)], slot.first, slot.last);
        return *slot.value;
    }
    void addKey(std::string_view key) {
        const int known = keys_.count();
        if (keys_.add(key) != known)
            Raise(vbErrDuplicateKey);
        slots_.emplace_back();
        entriesMade_ = false;
    }

    TextNumbers keys_;
    std::vector<Slot> slots_;
    std::vector<ado::Rows> sources_;
    Maker make_;
    mutable std::vector<Entry> entries_;
    mutable bool entriesMade_ = false;
};

// The parts of the web permissions' load that fail on their own, in the
// order their boxes come.
enum class WebLoadPart { Open = 1, Users, Groups, Maps, Tree };
using WebLoadFailures = PartFailures<WebLoadPart>;

class WebPermissionModel {
public:
    WebPermissionModel();

    LoadedDictionary<WebUserPtr> dictUser;
    Dictionary<WebGroupPtr> dictGroup;
    LoadedDictionary<QStringList> dictGroupUser; // group -> member entries
    LoadedDictionary<QStringList> dictUserGroup; // user -> group names

    // Each fills its dictionary from its table on the web database's
    // connection; a failure ends it, keeping the rows read before, and is
    // answered (as its part) for the "Wrong" box.
    WebLoadFailures LoadWebUsers(ado::Connection& cn);
    WebLoadFailures LoadWebGroups(ado::Connection& cn);
    WebLoadFailures LoadUserGroupMaps(ado::Connection& cn);
    // The three loads with their queries sent together: the server runs the
    // later ones while the earlier rows are taken in. The same dictionaries
    // and failures, in the same order, as the three loads one after another.
    WebLoadFailures LoadAll(ado::Connection& cn);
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
// run-time error when there is no group "ROOT". Kept as a view of the tree
// keeps it: node n's key is keys.text(n) (UTF-8), its label the text after
// the key's first ".".
struct IndexedWebTree {
    TextNumbers keys;
    std::vector<int> parents;
    std::vector<WebTreeNode::Picture> pictures;
    int nodeCount() const { return static_cast<int>(parents.size()); }
};
IndexedWebTree BuildIndexedWebTree(const WebPermissionModel& model);

// A key with "." is a user's node, any other a group's.
inline bool IsUserKey(const QString& key) {
    return key.contains(QLatin1Char('.'));
}

} // namespace qb
