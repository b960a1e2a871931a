/*
 * Checks how the registries issue, free and reuse object serials, and how they bring saved objects
 * back. A test creates objects through a manager or writes count and list keys straight into the
 * store, has the manager read the store again where the case needs it, and then compares live
 * objects, the in-memory freed list, stored keys and log lines. The steps run a frame after a
 * create or delete before they look at the scene. Key texts join kind and number without a
 * separator, so some tests set up two kinds whose keys read the same.
 */
#include <map>
#include <utility>
#include <vector>

#include <ostream>

#include <gtest/gtest.h>

#include "objects/Field.h"

#include "objects/ManagerBreed.h"
#include "objects/ManagerTree.h"
#include "objects/ObjectsTestSupport.h"
#include "objects/Tree.h"

namespace farm {
namespace {

class ObjectRegistryTest : public test::ObjectsFixture {};

TEST_F(ObjectRegistryTest, NewGameStoresZeroCountsForEveryKindOfEveryFamily) {
    for (auto [family, kinds] :
         std::vector<std::pair<std::string, int>>{{"Field", 1}, {"Tree", 11}, {"Breed", 9}, {"DCR", 17}})
        for (int k = 0; k < kinds; ++k) {
            EXPECT_TRUE(store().HasKey(SaveKeys::NumberNow(family, k))) << family << k;
            EXPECT_EQ(store().GetInt(SaveKeys::NumberDel(family, k)), 0) << family << k;
        }
    EXPECT_TRUE(engine->FindAll<Field>().empty());
}

// With serials 0, 1 and 2 issued, freeing 1 puts it in the freed list and leaves the issued count
// at 3. The next field takes 1 from that list, so the issued count still stays at 3.
TEST_F(ObjectRegistryTest, FreedSerialsAreReusedLastFreedFirstAndSurviveARestart) {
    Field* f0 = NewField(Cell(12, 13));
    Field* f1 = NewField(Cell(13, 12));
    Field* f2 = NewField(Cell(14, 12));
    ASSERT_TRUE(f0 && f1 && f2);
    EXPECT_EQ(std::vector<int>({f0->idSeri, f1->idSeri, f2->idSeri}), std::vector<int>({0, 1, 2}));
    EXPECT_EQ(store().GetInt("NumberFieldNow0"), 3);

    ManagerCrop::ins->RegisterDeleteField(0, 1, &f1->Object());
    Frames(1);
    EXPECT_EQ(ManagerCrop::ins->Freed(0), std::vector<int>({1}));
    // The text ends in kind 0 and list position 0; the value is the freed serial.
    EXPECT_EQ(store().GetInt("IdFieldDelete00"), 1);
    EXPECT_EQ(store().GetInt("NumberFieldDel0"), 1);

    EXPECT_FALSE(store().HasKey(SaveKeys::StatusField(0, 1)));  // the registry deletes the field's keys
    Restart();
    Frames(1);
    EXPECT_EQ(engine->FindAll<Field>().size(), 2u);
    EXPECT_NE(At<Field>(Cell(12, 13)), nullptr);
    EXPECT_NE(At<Field>(Cell(14, 12)), nullptr);
    EXPECT_EQ(ManagerCrop::ins->Freed(0), std::vector<int>({1}));

    Field* again = NewField(Cell(15, 12));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->idSeri, 1);
    EXPECT_TRUE(ManagerCrop::ins->Freed(0).empty());
    EXPECT_EQ(store().GetInt("NumberFieldDel0"), 0);
    EXPECT_EQ(store().GetInt("NumberFieldNow0"), 3);
}

// Each case: stored counts and freed lists of decoration kinds, then the serial a new kind-1 decoration gets.
struct SerialCase {
    const char* what;
    std::map<std::string, int> ints;  // extra keys set before the restart
    int expectSerial;
    std::vector<std::string> keysThatMustStay;
};

void PrintTo(const SerialCase& c, std::ostream* os) {
    *os << c.what;
}

class RegistrySerialTable : public ObjectRegistryTest, public ::testing::WithParamInterface<SerialCase> {};

TEST_P(RegistrySerialTable, IssuesOnlySerialsWhoseKeysNoOtherObjectUses) {
    const SerialCase& c = GetParam();
    // The keys go in before the restart, since that is when the manager reads its counts and
    // lists.
    for (const auto& [key, value] : c.ints) store().SetInt(key, value);
    Restart();
    Frames(1);
    Decorate* d = NewDecorate(1, Cell(12, 13));
    ASSERT_NE(d, nullptr) << c.what;
    EXPECT_EQ(d->idSeri, c.expectSerial) << c.what;
    for (const auto& key : c.keysThatMustStay) EXPECT_TRUE(store().HasKey(key)) << c.what << " " << key;
}

// Key texts end in kind, then position or serial: IdDCRDelete10 is kind 1 position 0 and
// IdDCRDelete11 is position 1. With serials 4 and 2 stored there, the last entry, 2, is issued.
// When the freed entry cannot be used, the serial comes from the issued count: a freed 7 with only
// 3 issued gives 3. Kind 11 with 3 issued holds serials 0 to 2, so the text "113" is still free
// for kind 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegistrySerialTable,
    ::testing::Values(
        SerialCase{"plain new serial", {{"NumberDCRNow1", 5}}, 5, {}},
        // Kind 11 serial 3 owns the texts "...113": kind 1 skips serial 13.
        SerialCase{
            "skips the text of kind 11 serial 3", {{"NumberDCRNow1", 13}, {"NumberDCRNow11", 4}}, 14, {}},
        SerialCase{"kind 11 not that far yet", {{"NumberDCRNow1", 13}, {"NumberDCRNow11", 3}}, 13, {}},
        SerialCase{"reuses the last freed serial",
                   {{"NumberDCRNow1", 6}, {"NumberDCRDel1", 2}, {"IdDCRDelete10", 4}, {"IdDCRDelete11", 2}},
                   2,
                   {}},
        // A damaged list: the freed serial still has its status key, so another object lives there.
        SerialCase{"freed serial still in use",
                   {{"NumberDCRNow1", 6}, {"NumberDCRDel1", 1}, {"IdDCRDelete10", 4}, {"StatusDCR14", 0}},
                   6,
                   {"StatusDCR14"}},
        SerialCase{"freed serial never issued",
                   {{"NumberDCRNow1", 3}, {"NumberDCRDel1", 1}, {"IdDCRDelete10", 7}},
                   3,
                   {}},
        SerialCase{"negative freed count", {{"NumberDCRNow1", 2}, {"NumberDCRDel1", -3}}, 2, {}}),
    [](const auto& p) { return "Case" + std::to_string(p.index); });

TEST_F(ObjectRegistryTest, NegativeFreedCountIsReadAsZeroAndLogged) {
    store().SetInt("NumberDCRDel4", -1);
    Restart();
    EXPECT_EQ(store().GetInt("NumberDCRDel4"), 0);
    EXPECT_TRUE(LogHas("NumberDCRDel4"));
    EXPECT_NE(NewDecorate(4, Cell(12, 13)), nullptr);
}

TEST_F(ObjectRegistryTest, FreedCountAboveTheIssuedCountIsCutToItAndLogged) {
    store().SetInt("NumberDCRNow1", 3);
    store().SetInt("NumberDCRDel1", 1000000);
    Restart();
    // A freed count of 1000000 with 3 issued becomes 3. The list length follows the corrected
    // count, though the test stores no list entries.
    EXPECT_EQ(store().GetInt("NumberDCRDel1"), 3);
    EXPECT_EQ(ManagerDecorate::ins->Freed(1).size(), 3u);
    EXPECT_TRUE(LogHas("NumberDCRDel1 is 1000000"));
}

// Regression: a damaged issued count of billions made the restore count up to it, key by key.
TEST_F(ObjectRegistryTest, HugeIssuedCountRestoresTheSavedObjectsAtOnce) {
    ManagerCrop::ins->RegisterCreateField(0, Cell(12, 13), nullptr);
    Frames(1);
    // Two billion still fits a 32-bit int, so the count reads back as a positive number while only
    // serial 0 has keys.
    store().SetInt("NumberFieldNow0", 2000000000);
    Restart();
    EXPECT_EQ(engine->FindAll<Field>().size(), 1u);
}

TEST_F(ObjectRegistryTest, PenRegistryLogsTheSerialItReuses) {
    const std::string pen = catalogs->cages.Data[0].inforCage.cagePrefabs;
    engine->RegisterTemplate(pen, [this](eng::SceneObject& root) { engine->NewObject("Pen", &root); });
    ManagerBreed::ins->RegisterCreeteBreed(0, Cell(12, 13), nullptr);
    ManagerBreed::ins->RegisterCreeteBreed(0, Cell(14, 13), nullptr);
    Frames(1);
    ASSERT_EQ(ManagerBreed::ins->numberBreedNow[0], 2);
    ManagerBreed::ins->RegisterDeleteBreed(0, 0, nullptr);
    // LogHas searches every line logged so far, so this shows that the message found below comes
    // from the next create.
    EXPECT_FALSE(LogHas("reuses"));
    ManagerBreed::ins->RegisterCreeteBreed(0, Cell(12, 13), nullptr);
    EXPECT_TRUE(LogHas("Breed kind 0 reuses serial 0"));
}

// Kind 1 position 10 and kind 11 position 0 are both "IdDCRDelete110".
TEST_F(ObjectRegistryTest, FreedListPositionOfAnotherKindIsNeverOverwritten) {
    // Serials 0 to 9 fill list positions 0 to 9 of kind 1, so freeing serial 15 would need
    // position 10. That key text already holds the only freed serial of kind 11.
    store().SetInt("NumberDCRNow1", 16);
    store().SetInt("NumberDCRDel1", 10);
    for (int j = 0; j < 10; ++j) store().SetInt(SaveKeys::IdDelete("DCR", 1, j), j);
    // Status and position are enough for the restart to bring serial 15 back; serials 10 to 14
    // have no keys and stay absent.
    store().SetInt(SaveKeys::StatusDCR(1, 15), 0);
    store().SetFloat(SaveKeys::Pos("DCR", 'X', 1, 15), Cell(12, 13).x);
    store().SetFloat(SaveKeys::Pos("DCR", 'Y', 1, 15), Cell(12, 13).y);
    store().SetInt("NumberDCRNow11", 1);
    store().SetInt("NumberDCRDel11", 1);
    store().SetInt("IdDCRDelete110", 0);
    Restart();
    Frames(1);
    Decorate* d = At<Decorate>(Cell(12, 13));
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->idSeri, 15);
    ManagerDecorate::ins->RegisterDeleteDCR(1, 15, &d->Object());
    Frames(1);
    // The entry of kind 11 stays 0 instead of becoming 15. Serial 15 enters neither list, so it is
    // not issued again.
    EXPECT_EQ(store().GetInt("IdDCRDelete110"), 0);
    EXPECT_EQ(store().GetInt("NumberDCRDel1"), 10);
    EXPECT_EQ(ManagerDecorate::ins->Freed(1).size(), 10u);
    EXPECT_EQ(ManagerDecorate::ins->Freed(11), std::vector<int>({0}));
    EXPECT_TRUE(engine->FindAll<Decorate>().empty());
    EXPECT_TRUE(LogHas("retired"));
}

TEST_F(ObjectRegistryTest, FamiliesWithoutTemplatesKeepTheirKeysAndCreateNothing) {
    // A catalog record naming a template that was never registered.
    std::string& prefab = catalogs->trees.Data[2].inforTrees.treePrefabs;
    // This must be a copy, because prefab refers to the catalog's own string and changes with the
    // next assignment.
    const std::string registered = prefab;
    prefab = "Tree_unregistered";
    store().SetInt("NumberTreeNow2", 1);
    store().SetInt(SaveKeys::StatusTree(2, 0), 1);
    ManagerTree::ins->InitData();
    Frames(1);
    prefab = registered;
    // A kind that cannot be built keeps its count and keys, so the saved tree is not lost.
    EXPECT_EQ(ManagerTree::ins->numberTreeNow[2], 1);
    EXPECT_TRUE(store().HasKey(SaveKeys::StatusTree(2, 0)));
    EXPECT_TRUE(LogHas("Tree kind 2"));
    EXPECT_TRUE(engine->FindAll<Tree>().empty());
}

TEST_F(ObjectRegistryTest, KindOutsideTheCatalogIsSkippedAndLogged) {
    // The field family has the single kind 0, so 3 lies past the end of the catalog.
    ManagerCrop::ins->RegisterCreateField(3, Cell(12, 13), nullptr);
    Frames(1);
    EXPECT_TRUE(engine->FindAll<Field>().empty());
    EXPECT_TRUE(LogHas("Field kind 3"));
}

}  // namespace
}  // namespace farm
