#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace Sim {

// A small keyed table that iterates in insertion order. Writing an existing key replaces its
// value in place; erasing a key keeps the order of the others. The simulation's "first car"
// rules and every drawing order depend on this, so no hash ordering may leak through.
//
// Tables here hold a handful of entries (cars of one arena, teams, bases), so a flat vector
// with a linear search beats any hashed index and keeps copies cheap.
template <typename Key, typename Value>
class OrderedTable {
public:
    using Entry = std::pair<Key, Value>;
    using iterator = typename std::vector<Entry>::iterator;
    using const_iterator = typename std::vector<Entry>::const_iterator;

    Value* find(const Key& key) {
        for (auto& entry : entries_)
            if (entry.first == key) return &entry.second;
        return nullptr;
    }
    const Value* find(const Key& key) const {
        for (const auto& entry : entries_)
            if (entry.first == key) return &entry.second;
        return nullptr;
    }
    bool contains(const Key& key) const { return find(key) != nullptr; }

    // Returns the stored value, which keeps the key's first position when it already existed.
    Value& set(const Key& key, Value value) {
        if (Value* existing = find(key)) {
            *existing = std::move(value);
            return *existing;
        }
        entries_.emplace_back(key, std::move(value));
        return entries_.back().second;
    }

    bool erase(const Key& key) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->first == key) {
                entries_.erase(it);
                return true;
            }
        }
        return false;
    }

    // Removes every entry for which pred(key, value) holds; the others keep their order.
    template <typename Pred>
    void erase_if(Pred pred) {
        std::erase_if(entries_, [&](const Entry& e) { return pred(e.first, e.second); });
    }

    void clear() { entries_.clear(); }
    void reserve(std::size_t n) { entries_.reserve(n); }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

    friend bool operator==(const OrderedTable&, const OrderedTable&) = default;

private:
    std::vector<Entry> entries_;
};

}  // namespace Sim
