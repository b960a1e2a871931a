/*
 * Checks that removing an object deletes exactly its own keys and frees its serial, and that the
 * record returned by Remove can bring the object back through PutBack. The tests take a text
 * snapshot of the whole store before and after a step and compare the two, so a stray write or
 * delete under an unrelated key also shows. One table runs Remove for each registry against
 * neighbours with similar key texts. The other changes the game between Remove and PutBack to find
 * out when the record is still accepted.
 */
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "objects/ManagerBreed.h"
#include "objects/ManagerTree.h"
#include "objects/ObjectsTestSupport.h"
#include "tools/ManagerTool.h"

namespace farm {
namespace {

using KeyValues = std::map<std::string, std::string>;  // key -> "type:value"

class RegistryRemovalTest : public test::ObjectsFixture {
  protected:
    // The type prefix keeps an int 1 apart from a float 1 or a string "1", so a key rewritten with
    // another type counts as changed.
    static std::string Text(const std::variant<int, float, std::string>& v) {
        if (const int* i = std::get_if<int>(&v))
            return "int:" + std::to_string(*i);
        if (const float* f = std::get_if<float>(&v))
            return "float:" + std::to_string(*f);
        return "string:" + std::get<std::string>(v);
    }
    KeyValues Everything() {
        KeyValues all;
        // Each key is read with the getter of its stored type, so that the snapshot shows the
        // value as it was saved.
        for (const std::string& key : store().Keys()) {
            const std::string type = store().TypeOf(key);
            if (type == "int")
                all[key] = Text(store().GetInt(key));
            else if (type == "float")
                all[key] = Text(store().GetFloat(key));
            else
                all[key] = Text(store().GetString(key));
        }
        return all;
    }
    /// Keys whose value appeared or changed between the two.
    static std::set<std::string> Changed(const KeyValues& before, const KeyValues& after) {
        // Deleted keys are not reported here; Gone covers them, and the two together describe the
        // whole difference between two snapshots.
        std::set<std::string> changed;
        for (const auto& [key, value] : after)
            if (auto it = before.find(key); it == before.end() || it->second != value)
                changed.insert(key);
        return changed;
    }
    static std::set<std::string> Gone(const KeyValues& before, const KeyValues& after) {
        std::set<std::string> gone;
        for (const auto& [key, value] : before)
            if (!after.count(key))
                gone.insert(key);
        return gone;
    }
    /// Stores key with the type its name calls for: positions float, epochs string, the rest int.
    void Seed(const std::string& key, int value) {
        // Half a unit is exact in binary, so a position seeded with 2 becomes 2.5 and compares
        // reliably as text. Epoch texts start with the word Epoch, so the second test catches them
        // although they also contain a time key's name.
        if (key.rfind("Pos", 0) == 0)
            store().SetFloat(key, static_cast<float>(value) + 0.5f);
        else if (key.rfind("Epoch", 0) == 0)
            store().SetString(key, std::to_string(1773136800 + value));
        else
            store().SetInt(key, value);
    }
};

// Each case: a registry removes (kind, serial) from a store holding its keys and its neighbours'. The
// expected texts are spelled out: they are the saved-game format.
struct RemovalCase {
    const char* what;
    // A function and not a pointer, because GoogleTest builds the cases before the fixture has
    // created the managers. The test body calls it once the game is running.
    std::function<ObjectRegistry*()> registry;
    int kind;
    int serial;
    std::vector<std::string> own;
    // Keys that must keep their values. They are chosen to share a beginning with the object's own
    // texts or to differ by one digit.
    std::vector<std::string> neighbours;
    std::map<std::string, int> extra;  // keys of the object with a value of their own (a pen's count)
};

void PrintTo(const RemovalCase& c, std::ostream* os) {
    *os << c.what;
}

class RemovalTable : public RegistryRemovalTest, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(RemovalTable, RemovesExactlyTheObjectsKeysAndFreesItsSerial) {
    const RemovalCase& c = GetParam();
    int n = 1;
    // The counter runs on through the neighbours, so seeded keys of one type get different values
    // and a record that mixed up two of them would fail below.
    for (const auto& key : c.own) Seed(key, n++);
    for (const auto& key : c.neighbours) Seed(key, n++);
    for (const auto& [key, value] : c.extra) store().SetInt(key, value);
    const KeyValues before = Everything();
    ObjectRegistry* registry = c.registry();

    // No scene object is passed, so this exercises the work on the keys and the freed list alone.
    const RemovedObject removed = registry->Remove(c.kind, c.serial, nullptr);

    const KeyValues after = Everything();
    std::set<std::string> own(c.own.begin(), c.own.end());
    for (const auto& [key, value] : c.extra) own.insert(key);
    // Comparing whole sets fails both for an own key left behind and for a neighbour's key
    // deleted.
    EXPECT_EQ(Gone(before, after), own);
    const std::string k = std::to_string(c.kind);
    // Only the freed list may be written: for field 0/12 these are IdFieldDelete00, now 12, and
    // NumberFieldDel0, now 1. The issued count must not change.
    EXPECT_EQ(Changed(before, after), (std::set<std::string>{"Id" + registry->Family() + "Delete" + k + "0",
                                                             "Number" + registry->Family() + "Del" + k}));
    EXPECT_EQ(registry->Freed(c.kind), std::vector<int>({c.serial}));
    ASSERT_EQ(removed.keys.size(), own.size());
    // The record must carry the values from before the removal, since PutBack has nothing else to
    // restore them from.
    for (const SavedValue& v : removed.keys) EXPECT_EQ(Text(v.value), before.at(v.key)) << v.key;
}

// Field kind 0 serial 12 ends in "012"; the neighbours "01" and "0120" are serials 1 and 120,
// which a match by prefix would confuse with it. RotationTree37 stays when tree 3/7 goes, because
// decorations use that key name. Pen keys add the animal's place after kind and serial, so "4103"
// is place 3 of pen 4/10. With the damaged count of 50, place 9 is still deleted but place 10 is
// left alone.
INSTANTIATE_TEST_SUITE_P(
    Families, RemovalTable,
    ::testing::Values(
        RemovalCase{"field",
                    [] { return ManagerCrop::ins.get(); },
                    0,
                    12,
                    {"StatusField012", "PosFieldX012", "PosFieldY012", "PosFieldZ012", "IdSeedField012",
                     "TimeLiveField012", "TimeLastField012", "EpochTimeLastField012"},
                    {"StatusField01", "TimeLastField01", "StatusField0120", "IdSeedField0120"},
                    {}},
        RemovalCase{"tree",
                    [] { return ManagerTree::ins.get(); },
                    3,
                    7,
                    {"StatusTree37", "PosTreeX37", "PosTreeY37", "PosTreeZ37", "TimeLiveTree37",
                     "TimeLastTree37", "EpochTimeLastTree37"},
                    {"StatusTree38", "TimeLiveTree370", "StatusTree2", "RotationTree37"},
                    {}},
        // Every place of the kind goes with the pen, bought or shown once as a purchase preview; the
        // sheep pen has five places, so place 5 is another's.
        RemovalCase{
            "pen with three animals",
            [] { return ManagerBreed::ins.get(); },
            4,
            10,
            {"StatusBreed410", "PosBreedX410", "PosBreedY410", "PosBreedZ410", "StatusAnimal4100",
             "TimeLiveAnimal4100", "TimeLastAnimal4100", "EpochTimeLastAnimal4100", "StatusAnimal4101",
             "TimeLiveAnimal4101", "TimeLastAnimal4101", "EpochTimeLastAnimal4101", "StatusAnimal4102",
             "TimeLiveAnimal4102", "TimeLastAnimal4102", "EpochTimeLastAnimal4102", "StatusAnimal4103",
             "TimeLastAnimal4103", "EpochTimeLastAnimal4104"},
            {"StatusAnimal4105", "StatusBreed41", "StatusAnimal410", "NumberAnimal41"},
            {{"NumberAnimal410", 3}}},
        // A damaged count: place 10 of pen 4/10 would be place 0 of pen 4/101.
        RemovalCase{"pen with a damaged animal count",
                    [] { return ManagerBreed::ins.get(); },
                    4,
                    10,
                    {"StatusBreed410", "StatusAnimal4109", "TimeLastAnimal4100"},
                    {"StatusAnimal41010", "TimeLiveAnimal41010", "StatusBreed4101"},
                    {{"NumberAnimal410", 50}}},
        RemovalCase{"decoration",
                    [] { return ManagerDecorate::ins.get(); },
                    1,
                    1,
                    {"StatusDCR11", "PosDCRX11", "PosDCRY11", "PosDCRZ11", "RotationTree11"},
                    // Kind 11's objects: their texts begin with kind 1 serial 1's.
                    {"StatusDCR113", "RotationTree113", "PosDCRX110", "StatusDCR12"},
                    {}},
        // Kind 11 serial 3 owns the texts kind 1 serial 13 would have; kind 1 serial 14 is a neighbour.
        RemovalCase{"decoration sharing texts with another kind's serial",
                    [] { return ManagerDecorate::ins.get(); },
                    11,
                    3,
                    {"StatusDCR113", "PosDCRX113", "PosDCRY113", "PosDCRZ113", "RotationTree113"},
                    {"StatusDCR114", "RotationTree114", "StatusDCR11", "StatusDCR1130"},
                    {}}),
    [](const auto& p) { return "Case" + std::to_string(p.index); });

TEST_F(RegistryRemovalTest, KeysAlreadyDeletedOrARepeatedRemovalFreeTheSerialOnce) {
    Decorate* d = NewDecorate(2, Cell(12, 13));
    ASSERT_NE(d, nullptr);
    // With its keys gone beforehand, the object yields an empty record, yet it must still leave
    // the scene and free its serial. The second removal must not list serial 0 again, or two later
    // objects could both receive it.
    for (const std::string& key : ManagerDecorate::ins->KeysOf(2, 0)) store().DeleteKey(key);
    const RemovedObject first = ManagerDecorate::ins->RegisterDeleteDCR(2, 0, &d->Object());
    EXPECT_TRUE(first.keys.empty());
    ManagerDecorate::ins->RegisterDeleteDCR(2, 0, nullptr);
    Frames(1);
    EXPECT_TRUE(engine->FindAll<Decorate>().empty());
    EXPECT_EQ(ManagerDecorate::ins->Freed(2), std::vector<int>({0}));
    EXPECT_EQ(store().GetInt("NumberDCRDel2"), 1);
    EXPECT_TRUE(LogHas("serial 0 is already freed"));
}

// Wheat: 30 s of growth.
TEST_F(RegistryRemovalTest, PutBackRestoresTheSerialTheKeysAndAGrowingField) {
    const eng::Vec2 at = Cell(13, 12);
    // This field takes serial 0, so the one under test gets serial 1 and a put-back that fell back
    // to 0 would show.
    NewField(Cell(12, 13));
    Field* f = NewField(at);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->idSeri, 1);
    // The seed is chosen before the drop, because DropSeed itself runs the frame in which the seed
    // arrives over the field.
    ManagerTool::ins->idSeed = 0;
    DropSeed(at);
    // Five whole seconds of the 30 pass, leaving 25; the extra 0.2 keeps the check away from the
    // moment a second ends.
    Seconds(5.2);
    const int left = f->timeLive;
    ASSERT_EQ(left, 25);
    KeyValues before = Everything();

    const RemovedObject removed = ManagerCrop::ins->Remove(0, 1, &f->Object());
    Frames(1);
    ASSERT_EQ(engine->FindAll<Field>().size(), 1u);
    // A planted field has eight keys: three for position, then status, seed, remaining time, last
    // time and the epoch of that last time.
    ASSERT_EQ(removed.keys.size(), 8u);

    eng::SceneObject* back = ManagerCrop::ins->PutBack(removed);
    ASSERT_NE(back, nullptr);
    Frames(1);
    Field* again = At<Field>(at);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->idSeri, 1);
    EXPECT_EQ(again->status, 1);
    EXPECT_EQ(again->timeLive, left);
    EXPECT_EQ(again->CropImage(), "crop_wheat_1");
    EXPECT_TRUE(ManagerCrop::ins->Freed(0).empty());
    EXPECT_EQ(store().GetInt("NumberFieldDel0"), 0);
    // Every key as before; the freed-list entry stays written, as a reuse leaves it.
    before["IdFieldDelete00"] = "int:1";
    EXPECT_EQ(Everything(), before);

    // The remaining 25 seconds run out within this wait, which shows that the restored countdown
    // is live and not just displayed.
    Seconds(25.5);
    EXPECT_EQ(again->status, 2);
    EXPECT_EQ(store().GetInt(SaveKeys::StatusField(0, 1)), 2);
}

TEST_F(RegistryRemovalTest, PutBackKeepsAMirroredDecorationMirrored) {
    const eng::Vec2 at = Cell(12, 13);
    Decorate* d = NewDecorate(1, at);
    Tap(at);
    ASSERT_TRUE(d->rotation);
    const RemovedObject removed = ManagerDecorate::ins->Remove(1, 0, &d->Object());
    Frames(1);
    ASSERT_NE(ManagerDecorate::ins->PutBack(removed), nullptr);
    Frames(1);
    // The old pointer belongs to the removed object, so the decoration is looked up again by its
    // position.
    d = At<Decorate>(at);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->rotation);
    EXPECT_EQ(d->Object().LocalScale(), (eng::Vec2{-1.f, 1.f}));
}

// What happens between removing field serial 0 (of fields 0 and 1) and putting it back.
enum class Meanwhile { Nothing, OtherRemoved, Reused, ReusedAndRemoved, AlreadyPutBack, Restarted };

struct PutBackCase {
    const char* what;
    Meanwhile meanwhile;
    // Whether PutBack should return an object; a refusal returns null.
    bool accepted;
    std::vector<int> freedAfter;  // the freed list once the put-back was tried
};

void PrintTo(const PutBackCase& c, std::ostream* os) {
    *os << c.what;
}

class PutBackTable : public RegistryRemovalTest, public ::testing::WithParamInterface<PutBackCase> {};

TEST_P(PutBackTable, TakesTheSerialBackOnlyWhileNothingElseHadIt) {
    const PutBackCase& c = GetParam();
    const eng::Vec2 at = Cell(12, 13);
    Field* f0 = NewField(at);
    ASSERT_NE(NewField(Cell(13, 12)), nullptr);
    ASSERT_NE(f0, nullptr);
    const RemovedObject removed = ManagerCrop::ins->Remove(0, 0, &f0->Object());
    Frames(1);
    switch (c.meanwhile) {
        case Meanwhile::Nothing:
            break;
        case Meanwhile::OtherRemoved:
            // The freed list is now 0, 1. Putting serial 0 back takes it from the front, so 1
            // moves to position 0 and the stored list must be rewritten to match.
            ManagerCrop::ins->Remove(0, 1, &At<Field>(Cell(13, 12))->Object());
            break;
        case Meanwhile::Reused:
            ASSERT_EQ(NewField(Cell(14, 12))->idSeri, 0);
            break;
        case Meanwhile::ReusedAndRemoved: {
            // The new field takes serial 0 and frees it again, so the list reads just as it did
            // after the first removal. The record must still be refused, so finding the serial in
            // the freed list is not enough to accept it.
            Field* f = NewField(Cell(14, 12));
            ManagerCrop::ins->Remove(0, f->idSeri, &f->Object());
            break;
        }
        case Meanwhile::AlreadyPutBack:
            ASSERT_NE(ManagerCrop::ins->PutBack(removed), nullptr);
            break;
        case Meanwhile::Restarted:
            // The stored list still holds serial 0 after the restart, but a record from the
            // earlier session is no longer accepted.
            Restart();
            break;
    }
    Frames(1);
    const std::size_t fields = engine->FindAll<Field>().size();
    // Taken after the step in between has settled, so that any later difference comes from the
    // put-back alone.
    const KeyValues before = Everything();

    eng::SceneObject* back = ManagerCrop::ins->PutBack(removed);
    Frames(1);

    EXPECT_EQ(back != nullptr, c.accepted);
    EXPECT_EQ(ManagerCrop::ins->Freed(0), c.freedAfter);
    EXPECT_EQ(store().GetInt("NumberFieldDel0"), static_cast<int>(c.freedAfter.size()));
    // The stored entries must follow the in-memory list in order, since the order decides which
    // serial is reused next.
    for (std::size_t j = 0; j < c.freedAfter.size(); ++j)
        EXPECT_EQ(store().GetInt(SaveKeys::IdDelete("Field", 0, static_cast<int>(j))), c.freedAfter[j]);
    if (c.accepted) {
        EXPECT_EQ(engine->FindAll<Field>().size(), fields + 1);
        ASSERT_NE(At<Field>(at), nullptr);
        EXPECT_EQ(At<Field>(at)->idSeri, 0);
    } else {
        EXPECT_EQ(engine->FindAll<Field>().size(), fields);
        // A refused put-back must leave the store untouched, with no key of the old field written
        // over those of a new owner.
        EXPECT_EQ(Everything(), before);
        EXPECT_TRUE(LogHas("not put back"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PutBackTable,
    ::testing::Values(PutBackCase{"nothing", Meanwhile::Nothing, true, {}},
                      // The freed-list neighbour keeps its place in the reuse order.
                      PutBackCase{"another field removed after it", Meanwhile::OtherRemoved, true, {1}},
                      PutBackCase{"serial reused", Meanwhile::Reused, false, {}},
                      PutBackCase{"serial reused and removed again", Meanwhile::ReusedAndRemoved, false, {0}},
                      PutBackCase{"already put back once", Meanwhile::AlreadyPutBack, false, {}},
                      // A record holds for the session it was made in.
                      PutBackCase{"game restarted", Meanwhile::Restarted, false, {0}}),
    [](const auto& p) { return "Case" + std::to_string(p.index); });

}  // namespace
}  // namespace farm
