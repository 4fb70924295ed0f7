/*
 * Tests OrderedTable, a key-value table that iterates in insertion order. set on an existing key
 * overwrites the value in place. erase reports whether the key was present, and find returns
 * nullptr for an absent key.
 */
#include "sim/ordered_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Table = Sim::OrderedTable<int, std::string>;

// Collects the keys in iteration order for comparison.
std::vector<int> keys(const Table& t) {
    std::vector<int> out;
    for (const auto& [k, v] : t) out.push_back(k);
    return out;
}

TEST(OrderedTable, IteratesInInsertionOrderNotKeyOrder) {
    Table t;
    t.set(7, "a");
    t.set(2, "b");
    t.set(5, "c");
    EXPECT_EQ(keys(t), (std::vector<int>{7, 2, 5}));
}

TEST(OrderedTable, RewritingAKeyKeepsItsPlace) {
    Table t;
    t.set(7, "a");
    t.set(2, "b");
    t.set(7, "again");
    EXPECT_EQ(keys(t), (std::vector<int>{7, 2}));
    EXPECT_EQ(*t.find(7), "again");
    EXPECT_EQ(t.size(), 2u);
}

TEST(OrderedTable, EraseKeepsTheOthersInOrder) {
    Table t;
    for (int k : {4, 1, 9, 3}) t.set(k, "x");
    EXPECT_TRUE(t.erase(1));
    EXPECT_FALSE(t.erase(1));
    EXPECT_EQ(keys(t), (std::vector<int>{4, 9, 3}));
    // A key erased and set again goes to the end, not back to its old place.
    t.set(1, "back");
    EXPECT_EQ(keys(t), (std::vector<int>{4, 9, 3, 1}));
    EXPECT_EQ(t.find(8), nullptr);
}

}  // namespace
