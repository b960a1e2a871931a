#include "platform/KeyTable.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

namespace {

using plat::KeyTable;

// The table checked against a plain map after every change: a probe run broken by an erase, or the moved
// last entry left unfound, shows as a key the map has and the table lost (or the reverse).
void ExpectSame(const KeyTable& table, const std::map<std::string, KeyTable::Value>& expected,
                const std::vector<std::string>& universe) {
    ASSERT_EQ(table.Size(), expected.size());
    for (const std::string& key : universe) {
        const KeyTable::Value* found = table.Find(key);
        auto it = expected.find(key);
        if (it == expected.end()) {
            ASSERT_EQ(found, nullptr) << key;
        } else {
            ASSERT_NE(found, nullptr) << key;
            ASSERT_EQ(*found, it->second) << key;
        }
    }
}

TEST(KeyTableTest, MatchesAPlainMapThroughRandomAssignsAndErases) {
    // Few keys over many changes: every key is erased and assigned again many times, long probe runs form
    // and wrap around the index's end, and the table grows from its smallest index.
    std::vector<std::string> universe;
    for (int i = 0; i < 400; ++i) universe.push_back("StatusField" + std::to_string(i));
    universe.push_back("");
    universe.push_back("a key longer than any short string buffer keeps in place");
    std::mt19937 random(7);
    KeyTable table;
    std::map<std::string, KeyTable::Value> expected;
    for (int step = 0; step < 20000; ++step) {
        const std::string& key = universe[random() % universe.size()];
        if (random() % 3 == 0) {
            ASSERT_EQ(table.Erase(key), expected.erase(key) == 1) << key;
        } else {
            KeyTable::Value value;
            switch (random() % 3) {
                case 0:
                    value = static_cast<int>(step);
                    break;
                case 1:
                    value = static_cast<float>(step) / 4.f;
                    break;
                default:
                    value = std::string(static_cast<std::size_t>(step % 40), 'x');
                    break;
            }
            ASSERT_EQ(table.Assign(key, value), expected.count(key) == 0) << key;
            expected[key] = value;
        }
        if (step % 97 == 0)
            ExpectSame(table, expected, universe);
    }
    ExpectSame(table, expected, universe);
    std::map<std::string, KeyTable::Value> listed;
    for (const KeyTable::Entry& e : table.Entries()) listed.emplace(e.key, e.value);
    EXPECT_EQ(listed, expected);
}

TEST(KeyTableTest, ReservedTableTakesItsKeysAndEmptyOneFindsNothing) {
    KeyTable table;
    EXPECT_EQ(table.Find("Coin"), nullptr);
    EXPECT_FALSE(table.Erase("Coin"));
    table.Reserve(5000);
    for (int i = 0; i < 5000; ++i) ASSERT_TRUE(table.Assign("PosFieldX" + std::to_string(i), i));
    EXPECT_EQ(table.Size(), 5000u);
    ASSERT_NE(table.Find("PosFieldX4999"), nullptr);
    EXPECT_EQ(std::get<int>(*table.Find("PosFieldX4999")), 4999);
    EXPECT_EQ(table.Find("PosFieldX5000"), nullptr);
}

}  // namespace
