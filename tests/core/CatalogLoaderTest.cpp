/*
 * Checks that the shipped JSON catalogs load into the right records and keep the early game
 * balanced, and that damaged data is refused with a message naming the file, the entry and the
 * fault. The first tests read the shipped folder directly. The fault tests work on a DataCopy
 * instead: a Breakage, often built by Edit, damages one file of the copy, LoadAll reads that
 * folder, and Fault turns the resulting DataError into text to compare. Because the cases start
 * from real data, their indexes and counts depend on how many records it holds.
 */
#include "core/CatalogLoader.h"
#include "core/DataFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <string>

namespace farm {
namespace {

namespace fs = std::filesystem;
using ::testing::StartsWith;
using Json = nlohmann::ordered_json;

// The tests read from this folder or copy it, but write only to the copies.
const fs::path kShippedData = fs::path(FH_ASSETS_DIR) / "data";

// Returns the message of the DataError thrown by the action. If nothing is thrown the text "no
// error" comes back, so a missing fault shows up as an ordinary mismatch. Exceptions of other
// types are not caught here.
std::string Fault(const std::function<void()>& run) {
    try {
        run();
    } catch (const DataError& e) {
        return e.what();
    }
    return "no error";
}

TEST(CatalogLoaderTest, ShippedDataMeetsEveryLength) {
    const Catalogs c = CatalogLoader::LoadAll(kShippedData.string());
    EXPECT_GE(c.seeds.Data.size(), CatalogLoader::kMinSeeds);
    EXPECT_GE(c.fields.Data.size(), CatalogLoader::kMinFields);
    EXPECT_GE(c.trees.Data.size(), CatalogLoader::kMinTrees);
    EXPECT_GE(c.cages.Data.size(), CatalogLoader::kMinCages);
    // The loader wants at least one food per cage, as the PenWithoutFood case shows; the shipped
    // data is held to exactly one.
    EXPECT_EQ(c.foods.Data.size(), c.cages.Data.size());
    EXPECT_GE(c.decorates.Data.size(), CatalogLoader::kMinDecorates);
    EXPECT_GE(c.progression.experienceLevel.size(), CatalogLoader::kMinExperienceLevels);
    // An exact count, unlike the minimums above: a surplus house stage is as wrong as a missing
    // one.
    EXPECT_EQ(c.progression.houseLevels.size(), CatalogLoader::kHouseStages);
    EXPECT_EQ(c.progression.MaxExpereinceLevel, 30);

    // Spot checks that the records land in the right fields and positions.
    EXPECT_EQ(c.seeds.Data[0].inforSeeds.crop4, "crop_wheat_4");
    EXPECT_EQ(c.seeds.Data[11].inforItems.Icon, "item_watermelon");
    EXPECT_EQ(c.trees.Data[10].inforTrees.crop7, "tree_avocado_7");
    EXPECT_EQ(c.cages.Data[8].inforItem.item, "product_bigegg");
    EXPECT_EQ(c.foods.Data[8].iconStore, "food_9");
    EXPECT_EQ(c.decorates.Data[16].decoratePrefabs, "Decorate_signpost");
    EXPECT_EQ(c.fields.Data[0].fieldRewiew, "FieldPreview");
}

// The opening minutes decide whether a player stays, so the data must keep these promises.
TEST(CatalogLoaderTest, ShippedBalanceKeepsTheEarlyGamePromises) {
    const Catalogs c = CatalogLoader::LoadAll(kShippedData.string());
    const int startCoins = 200;
    const InforSeeds& wheat = c.seeds.Data[0].inforSeeds;
    EXPECT_EQ(wheat.levelOpen, 0);
    EXPECT_LE(wheat.time, 60) << "first harvest within a minute";
    // With 200 coins, one field and its wheat seed may cost at most 50 together.
    EXPECT_LE(4 * (c.fields.Data[0].purchase + wheat.purchase), startCoins) << "four planted fields at start";

    // Every crop pays back its seed, and longer crops pay more per harvest.
    int lastProfit = 0;
    // The comparison is strict and follows the order of the records, so a new crop must be
    // inserted where its profit fits. Since lastProfit starts at 0, the first crop has to earn at
    // least 1 coin.
    for (const Seed& seed : c.seeds.Data) {
        const int profit = seed.inforItems.price - seed.inforSeeds.purchase;
        EXPECT_GT(profit, lastProfit) << seed.Ten;
        EXPECT_GT(seed.inforItems.experience, 0) << seed.Ten;
        lastProfit = profit;
    }

    // Each of the first 20 levels opens something in the market.
    std::set<int> unlockLevels;
    for (const Seed& s : c.seeds.Data) unlockLevels.insert(s.inforSeeds.levelOpen);
    for (const DetailTree& t : c.trees.Data) unlockLevels.insert(t.inforTrees.levelOpen);
    for (const Cage& p : c.cages.Data) unlockLevels.insert(p.inforCage.levelOpen);
    for (const DetailDecorates& d : c.decorates.Data) unlockLevels.insert(d.levelOpen);
    // Levels count from 0 here, so 0 to 19 are the first 20. One seed, tree, cage or decoration is
    // enough to fill a level, because the set merges all four catalogs.
    for (int level = 0; level < 20; ++level) {
        EXPECT_TRUE(unlockLevels.count(level)) << "nothing unlocks at level index " << level;
    }
}

TEST(CatalogLoaderTest, RequireLengthNamesTheShortList) {
    // The limit is inclusive: 11 entries satisfy a minimum of 11 and fail a minimum of 12.
    EXPECT_NO_THROW(CatalogLoader::RequireLength("trees.json", "Data", 11, 11));
    EXPECT_EQ(Fault([] { CatalogLoader::RequireLength("trees.json", "Data", 11, 12); }),
              "trees.json: Data: has 11 entries, needs at least 12");
}

/// A copy of the shipped data folder in a fresh temporary directory, to be broken one file at a time.
class DataCopy {
  public:
    // The random suffix keeps test processes that run side by side out of each other's folders.
    // The copy is flat and expects plain files, since copy_file reports an error when given a
    // directory.
    DataCopy() {
        dir_ = fs::temp_directory_path() / ("fh_catalog_" + std::to_string(std::random_device{}()));
        fs::create_directories(dir_);
        for (const auto& entry : fs::directory_iterator(kShippedData)) {
            fs::copy_file(entry.path(), dir_ / entry.path().filename());
        }
    }
    ~DataCopy() { fs::remove_all(dir_); }
    // Copying is ruled out because two objects would share one folder, and the first destructor
    // would delete it under the other.
    DataCopy(const DataCopy&) = delete;
    DataCopy& operator=(const DataCopy&) = delete;

    const fs::path& Dir() const { return dir_; }

  private:
    fs::path dir_;
};

using Breakage = std::function<void(const fs::path& dir)>;

// Builds a Breakage that parses one file, applies the change and writes the result back. The file
// name and the change are captured by value, because the returned function is stored in a test
// parameter and runs long after this call has ended. Parsing finishes before the same path is
// opened for writing, which empties the file.
Breakage Edit(const std::string& file, std::function<void(Json&)> change) {
    return [file, change](const fs::path& dir) {
        Json json = Json::parse(std::ifstream(dir / file));
        change(json);
        std::ofstream(dir / file) << json.dump(2);
    };
}

struct LoadFault {
    const char* name;
    Breakage breakage;
    const char* message;  // expected start of the error message
};

class CatalogLoaderFaultTest : public ::testing::TestWithParam<LoadFault> {};

// The copy is a local object, so its folder is removed at the end of the test even when the
// expectation fails. Only the start of the message is compared, because the JSON parser adds
// wording of its own after the line number.
TEST_P(CatalogLoaderFaultTest, NamesFileEntryAndFault) {
    DataCopy copy;
    GetParam().breakage(copy.Dir());
    EXPECT_THAT(Fault([&] { CatalogLoader::LoadAll(copy.Dir().string()); }), StartsWith(GetParam().message));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, CatalogLoaderFaultTest,
    ::testing::Values(
        LoadFault{"MissingFile", [](const fs::path& dir) { fs::remove(dir / "trees.json"); },
                  "trees.json: file not found"},
        LoadFault{"MalformedJson",
                  [](const fs::path& dir) { std::ofstream(dir / "cages.json") << "{\n\"Data\": [\n"; },
                  "cages.json: malformed JSON at line 3: "},
        LoadFault{"MissingField",
                  Edit("seeds.json", [](Json& j) { j["Data"][3]["inforSeeds"].erase("time"); }),
                  "seeds.json: Data[3].inforSeeds.time: missing"},
        LoadFault{"MissingRecordPart", Edit("cages.json", [](Json& j) { j["Data"][2].erase("inforItem"); }),
                  "cages.json: Data[2].inforItem: missing"},
        LoadFault{"MissingCatalogArray", Edit("foods.json", [](Json& j) { j.erase("Data"); }),
                  "foods.json: Data: missing"},
        LoadFault{"WrongType", Edit("seeds.json", [](Json& j) { j["Data"][3]["inforSeeds"]["time"] = "30"; }),
                  "seeds.json: Data[3].inforSeeds.time: expected an integer, found a string"},
        LoadFault{"SpriteNotAString",
                  Edit("trees.json", [](Json& j) { j["Data"][1]["inforTrees"]["crop5"] = 5; }),
                  "trees.json: Data[1].inforTrees.crop5: expected a string, found an integer"},
        LoadFault{"EmptyName", Edit("decorates.json", [](Json& j) { j["Data"][4]["nameVNS"] = ""; }),
                  "decorates.json: Data[4].nameVNS: must not be empty"},
        LoadFault{"NegativePrice",
                  Edit("trees.json", [](Json& j) { j["Data"][2]["inforTrees"]["purchase"] = -1; }),
                  "trees.json: Data[2].inforTrees.purchase: must be >= 0, found -1"},
        LoadFault{"NegativeLevel", Edit("decorates.json", [](Json& j) { j["Data"][0]["levelOpen"] = -2; }),
                  "decorates.json: Data[0].levelOpen: must be >= 0, found -2"},
        LoadFault{"NegativeBuildTime",
                  Edit("cages.json", [](Json& j) { j["Data"][5]["inforCage"]["timeBuild"] = -3; }),
                  "cages.json: Data[5].inforCage.timeBuild: must be >= 0, found -3"},
        LoadFault{"ZeroGrowthTime",
                  Edit("cages.json", [](Json& j) { j["Data"][0]["inforAnimal"]["time"] = 0; }),
                  "cages.json: Data[0].inforAnimal.time: must be > 0, found 0"},
        LoadFault{"TreeWithoutFruit",
                  Edit("trees.json", [](Json& j) { j["Data"][0]["inforTrees"]["quantity"] = 0; }),
                  "trees.json: Data[0].inforTrees.quantity: must be >= 1, found 0"},
        LoadFault{"TooManyAnimals",
                  Edit("cages.json", [](Json& j) { j["Data"][7]["inforCage"]["amountPet"] = 11; }),
                  "cages.json: Data[7].inforCage.amountPet: must be between 1 and 10, found 11"},
        LoadFault{"NoAnimals",
                  Edit("cages.json", [](Json& j) { j["Data"][7]["inforCage"]["amountPet"] = 0; }),
                  "cages.json: Data[7].inforCage.amountPet: must be between 1 and 10, found 0"},
        LoadFault{"LockedField", Edit("fields.json", [](Json& j) { j["Data"][0]["levelOpen"] = 1; }),
                  "fields.json: Data[0].levelOpen: must be 0"},
        LoadFault{"ShortCatalog", Edit("decorates.json", [](Json& j) { j["Data"].erase(16); }),
                  "decorates.json: Data: has 16 entries, needs at least 17"},
        LoadFault{"NoFields", Edit("fields.json", [](Json& j) { j["Data"] = Json::array(); }),
                  "fields.json: Data: has 0 entries, needs at least 1"},
        LoadFault{"PenWithoutFood", Edit("cages.json", [](Json& j) { j["Data"].push_back(j["Data"][0]); }),
                  "foods.json: Data: has 9 entries, needs at least 10"},
        LoadFault{"ShortExperienceTable",
                  Edit("progression.json", [](Json& j) { j["experienceLevel"].erase(19); }),
                  "progression.json: experienceLevel: has 19 entries, needs at least 20"},
        LoadFault{"ZeroExperienceTarget",
                  Edit("progression.json", [](Json& j) { j["experienceLevel"][4] = 0; }),
                  "progression.json: experienceLevel[4]: must be >= 1, found 0"},
        LoadFault{"HouseStagesMissing", Edit("progression.json", [](Json& j) { j["houseLevels"].erase(4); }),
                  "progression.json: houseLevels: has 4 entries, needs exactly 5"},
        LoadFault{"HouseNotFromZero", Edit("progression.json", [](Json& j) { j["houseLevels"][0] = 1; }),
                  "progression.json: houseLevels[0]: must be 0"},
        LoadFault{"HouseNotAscending",
                  Edit("progression.json", [](Json& j) { j["houseLevels"][2] = j["houseLevels"][1]; }),
                  "progression.json: houseLevels[2]: must be greater than the previous entry"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace farm
