#pragma once
#include "qb/Heap.h"
#include "qb/VbRuntime.h"

#include <QHash>
#include <QString>
#include <QStringView>
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace qb {

// A dictionary that enumerates its keys in the order they were added; keys
// compare exactly (letter case counts).
template <typename V> class Dictionary {
public:
    using Entry = std::pair<QString, V>;

    bool Exists(const QString& key) const { return index_.contains(key); }
    int Count() const { return static_cast<int>(entries_.size()); }
    // Adding a key that is already there raises the duplicate-key error.
    void Add(const QString& key, V value) {
        if (Exists(key))
            Raise(vbErrDuplicateKey);
        index_.insert(key, entries_.size());
        entries_.emplace_back(key, std::move(value));
    }
    // Replaces the value of a key, or adds the key at the end when it is new.
    void Set(const QString& key, V value) {
        const auto found = index_.constFind(key);
        if (found == index_.cend())
            Add(key, std::move(value));
        else
            entries_[*found].second = std::move(value);
    }
    // The value of a key; a missing key gives the default value.
    V Item(const QString& key) const {
        const auto found = index_.constFind(key);
        return found == index_.cend() ? V{} : entries_[*found].second;
    }
    // Removes a key, keeping the order of the others; a missing key changes nothing.
    void Remove(const QString& key) {
        const auto found = index_.constFind(key);
        if (found == index_.cend())
            return;
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(*found));
        index_.clear();
        for (size_t i = 0; i < entries_.size(); ++i)
            index_.insert(entries_[i].first, i);
    }
    void RemoveAll() {
        entries_.clear();
        index_.clear();
    }
    QStringList Keys() const {
        QStringList keys;
        for (const Entry& entry : entries_)
            keys.append(entry.first);
        return keys;
    }
    const std::vector<Entry>& entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
    QHash<QString, size_t> index_;
};

// Reorders the dictionary by key, letters compared without regard to case.
template <typename V> void SortDictionary(Dictionary<V>& dict) {
    if (dict.Count() <= 1)
        return;
    std::vector<typename Dictionary<V>::Entry> table = dict.entries();
    for (size_t i = 0; i + 1 < table.size(); ++i)
        for (size_t j = i + 1; j < table.size(); ++j)
            if (QString::compare(table[i].first, table[j].first, Qt::CaseInsensitive) > 0)
                std::swap(table[i], table[j]);
    dict.RemoveAll();
    for (auto& entry : table)
        dict.Add(entry.first, std::move(entry.second));
}

// Texts compared as their case-folded forms. The usual text, short and of
// plain ASCII, is hashed and compared without making that form.
size_t HashIgnoringCase(QStringView text, size_t seed = 0) noexcept;
bool SameIgnoringCase(QStringView a, QStringView b) noexcept;

// A key that compares as its case-folded text.
struct CaseFoldedKey {
    QString text;
};
size_t qHash(const CaseFoldedKey& key, size_t seed = 0) noexcept;
bool operator==(const CaseFoldedKey& a, const CaseFoldedKey& b) noexcept;

// A keyed collection of texts whose keys compare without regard to letter case.
class Collection {
public:
    // Adding a key that is already there (in any letter case) raises the duplicate-key error.
    void Add(const QString& item, const QString& key) {
        const qsizetype before = keys_.size();
        qsizetype& index = keys_[CaseFoldedKey{key}]; // one look-up, adding the key when new
        if (keys_.size() == before)
            Raise(vbErrDuplicateKey);
        index = items_.size();
        items_.append(item);
    }
    bool Contains(const QString& key) const { return keys_.contains(CaseFoldedKey{key}); }
    int Count() const { return static_cast<int>(items_.size()); }
    const QStringList& items() const { return items_; }

private:
    QStringList items_;
    QHash<CaseFoldedKey, qsizetype> keys_;
};

} // namespace qb
