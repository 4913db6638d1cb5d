#pragma once
// The administrator's traders, each with his office's account code and his
// firm, in the order the list's query gave them.
//
// A list of half a million traders is built off the interface's thread while
// the console logs in, so it is stored in a few blocks rather than as texts of
// their own: the ids' characters in one buffer, the accounts and firms as
// indexes into their few distinct texts, and the look-up by id as a table of
// indexes.
#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace qb {

// One slot of a look-up table of the list: an index (-1 for a free slot) with
// the hash of what it stands for, so that growing hashes nothing again.
struct TraderListSlot {
    int32_t index = -1;
    uint32_t hash = 0;
};

class TraderList {
public:
    struct Record {
        QString id;
        QString account;
        QString firm;
    };

    TraderList() = default;
    // A list of these traders; an id differing only in letter case from an
    // earlier one is left out.
    TraderList(std::initializer_list<Record> records);
    // Traders with these ids and no office or firm.
    static TraderList OfIds(const QStringList& ids);

    qsizetype size() const { return qsizetype(starts_.size()) - 1; }
    bool isEmpty() const { return size() <= 0; }
    QString id(qsizetype i) const { return idView(i).toString(); }
    QStringView idView(qsizetype i) const;
    const QString& account(qsizetype i) const { return accounts_.texts[accounts_.of[size_t(i)]]; }
    const QString& firm(qsizetype i) const { return firms_.texts[firms_.of[size_t(i)]]; }
    Record record(qsizetype i) const { return {id(i), account(i), firm(i)}; }
    // Every id, in the list's order.
    QStringList ids() const;
    // The ids of the traders of one office account, or of one firm (exact texts).
    QStringList idsOfAccount(const QString& account) const;
    QStringList idsOfFirm(const QString& firm) const;

    // The place of the id exactly as given (letter case counts); -1 when absent.
    qsizetype indexOf(QStringView id) const;
    bool contains(QStringView id) const { return indexOf(id) >= 0; }
    // The place of the id with letter case ignored; -1 when absent.
    qsizetype indexIgnoringCase(QStringView id) const;

    // Adds a trader at the end, unless an id differing only in letter case is
    // there already: false then, and the list is unchanged.
    bool append(QStringView id, QStringView account, QStringView firm);
    // Starts fetching the look-up slot of an id about to be appended, so that
    // a long run of appends does not wait on memory for each (the table of a
    // big list is far larger than the caches; reserveMore keeps it in place).
    void prefetch(QStringView id) const;
    // Makes room for `traders` more traders of `characters` characters in all.
    void reserveMore(qsizetype traders, qsizetype characters);

    friend bool operator==(const TraderList& a, const TraderList& b);

private:
    // A column of few distinct texts: each trader's index into them.
    struct TextColumn {
        std::vector<int32_t> of;           // by trader
        QStringList texts{QString()};      // distinct, the empty text first
        std::vector<TraderListSlot> table; // the texts by their hash
        int32_t intern(QStringView text);
        QStringList idsWhere(const QString& text, const TraderList& list) const;
    };

    // The slot of the id (letter case ignored), or the free slot where it goes.
    size_t slotOf(uint32_t hash, QStringView id) const;

    std::vector<char16_t> chars_;
    std::vector<qsizetype> starts_{0}; // id i is chars_[starts_[i], starts_[i + 1])
    TextColumn accounts_, firms_;
    std::vector<TraderListSlot> slots_; // by id, letter case ignored; a power of two in size
};

} // namespace qb
