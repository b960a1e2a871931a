#include <chrono>
#include <climits>
#include <functional>
#include <ostream>
#include <string>
#include <variant>

#include <gtest/gtest.h>

#include "core/ManagerCoin.h"
#include "core/ManagerEXP.h"
#include "objects/Field.h"
#include "objects/ObjectsTestSupport.h"
#include "tools/ManagerFoods.h"
#include "tools/ManagerTool.h"

namespace farm {
namespace {

using Saved = std::variant<int, std::string>;

class DamagedSaveTest : public test::ObjectsFixture {
  public:
    static constexpr const char* kRestart = "2026-03-10T10:00:20";

    eng::Vec2 at() const { return Cell(12, 13); }
    Field* FieldAt() const { return At<Field>(at()); }
    /// A field growing wheat (30 s), planted at 10:00:00.
    void Planted() {
        NewField(at());
        ManagerTool::ins->idSeed = 0;
        DropSeed(at());
    }
    /// Two fields, serials 0 and 1.
    void TwoFields() {
        NewField(at());
        NewField(Cell(13, 12));
    }
    /// One field whose keys stand under serial s, as a save that has issued s serials holds it.
    void FieldWithSerial(int s) {
        NewField(at());
        for (const std::string& key : ManagerCrop::ins->KeysOf(0, 0)) {
            std::string moved = key;
            moved.replace(moved.rfind("00"), 2, "0" + std::to_string(s));
            const std::string type = store().TypeOf(key);
            if (type == "float")
                store().SetFloat(moved, store().GetFloat(key));
            else if (type == "int")
                store().SetInt(moved, store().GetInt(key));
            else if (type == "string")
                store().SetString(moved, store().GetString(key));
            store().DeleteKey(key);
        }
    }
    /// The serial a field built now gets.
    long long NewFieldSerial() {
        Field* built = NewField(Cell(14, 12));
        return built ? built->idSeri : -1;
    }
    int LinesNaming(const std::string& key) const {
        int n = 0;
        for (const auto& line : device.LogLines()) n += line.find(key) != std::string::npos;
        return n;
    }
};

struct DamagedCase {
    const char* name;
    std::function<void(DamagedSaveTest&)> before;  // the farm as it was played
    const char* key;
    Saved stored;                                     // the damaged value written under the key
    std::function<long long(DamagedSaveTest&)> read;  // what the game reads, a second after the restart
    long long expectRead;
    Saved storedBack;  // under the key by then
    bool logged;       // a repair is logged once, naming the key
};

void PrintTo(const DamagedCase& c, std::ostream* os) {
    *os << c.name;
}

std::string EpochAt(const char* local) {
    return std::to_string(plat::LocalDateTime::Parse(local)->ToEpoch());
}

class DamagedValueTable : public DamagedSaveTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedValueTable, IsReadBoundedStoredBackAndLoggedOnce) {
    const DamagedCase& c = GetParam();
    if (c.before)
        c.before(*this);
    Frames(1);
    if (const int* i = std::get_if<int>(&c.stored))
        store().SetInt(c.key, *i);
    else
        store().SetString(c.key, std::get<std::string>(c.stored));
    // A guard against start-up looping on a damaged count (billions of steps), not a measure of speed.
    const auto start = std::chrono::steady_clock::now();
    Restart(kRestart);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 30.0);
    Frames(61);
    EXPECT_EQ(c.read(*this), c.expectRead);
    if (const int* i = std::get_if<int>(&c.storedBack))
        EXPECT_EQ(store().GetInt(c.key), *i);
    else
        EXPECT_EQ(store().GetString(c.key), std::get<std::string>(c.storedBack));
    EXPECT_EQ(LinesNaming(c.key), c.logged ? 1 : 0);
}

long long Coins(DamagedSaveTest&) {
    return ManagerCoin::ins->coin();
}
long long Experience(DamagedSaveTest&) {
    return ManagerEXP::ins->experience();
}
long long FieldsIssued(DamagedSaveTest&) {
    return ManagerCrop::ins->NumberNow()[0];
}
long long RestoredSerial(DamagedSaveTest& game) {
    return game.FieldAt() ? game.FieldAt()->idSeri : -1;
}
long long SecondsLeft(DamagedSaveTest& game) {
    return game.FieldAt() ? game.FieldAt()->timeLive : -1;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, DamagedValueTable,
    ::testing::Values(
        DamagedCase{"negative balance", nullptr, "Coin", -50, Coins, 0, 0, true},
        DamagedCase{"negative experience", nullptr, "Experience", -7, Experience, 0, 0, true},
        // Regression: negative amounts left in flight were paid out.
        DamagedCase{"negative coins in flight", nullptr, "FlightCoinPending", -100, Coins, 200, 0, true},
        DamagedCase{"negative experience in flight", nullptr, "FlightExpPending", -30, Experience, 0, 0,
                    true},
        DamagedCase{"negative food stock", nullptr, "NumberFoodNow2", -9,
                    [](DamagedSaveTest&) -> long long { return ManagerFoods::ins->numberFoodNow[2]; }, 0, 0,
                    true},
        DamagedCase{"issued count at the int's end", &DamagedSaveTest::TwoFields, "NumberFieldNow0", INT_MAX,
                    FieldsIssued, 2, 2, true},
        DamagedCase{"negative issued count", &DamagedSaveTest::TwoFields, "NumberFieldNow0", -4, FieldsIssued,
                    2, 2, true},
        // Regression: start-up counted up to the freed count, for minutes.
        DamagedCase{"freed count of two billion", &DamagedSaveTest::TwoFields, "NumberFieldDel0", 2000000000,
                    [](DamagedSaveTest&) -> long long { return ManagerCrop::ins->Freed(0).size(); }, 2, 2,
                    true},
        // Regression: ten-digit serials were not restored.
        DamagedCase{"ten-digit serial", [](DamagedSaveTest& game) { game.FieldWithSerial(1234567890); },
                    "NumberFieldNow0", 1234567891, RestoredSerial, 1234567890, 1234567891, false},
        // Regression: the next build overflowed the count. The count stays; a free serial below it is taken.
        DamagedCase{"every serial issued", [](DamagedSaveTest& game) { game.FieldWithSerial(INT_MAX - 1); },
                    "NumberFieldNow0", INT_MAX,
                    [](DamagedSaveTest& game) -> long long {
                        return RestoredSerial(game) == INT_MAX - 1 ? game.NewFieldSerial() : -1;
                    },
                    0, INT_MAX, false},
        // Regression: an epoch near the int64 range's end overflowed the catch-up. The folded clock value
        // saved beside it (10:00:00) gives the 20 s that passed.
        DamagedCase{"epoch before 1970", &DamagedSaveTest::Planted, "EpochTimeLastField00",
                    std::string("-9223372036854775808"), SecondsLeft, 9, EpochAt("2026-03-10T10:00:20"),
                    true},
        DamagedCase{"epoch after 9999", &DamagedSaveTest::Planted, "EpochTimeLastField00",
                    std::string("253402300800"), SecondsLeft, 9, EpochAt("2026-03-10T10:00:20"), true}),
    [](const auto& p) {
        std::string name;
        for (char ch : std::string(p.param.name))
            name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

}  // namespace
}  // namespace farm
