#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "objects/ObjectsTestSupport.h"
#include "objects/PositionKeys.h"
#include "shop/ManagerShop.h"
#include "support/GameRun.h"

namespace farm {
namespace {

/// Removes a placed object the way the game does. Today the object's own tap in clearing mode deletes its
/// keys and hands the serial back to its registry; this is the one place to change when removal moves into
/// the registry.
void RemovePlaced([[maybe_unused]] ObjectRegistry& registry, [[maybe_unused]] int kind,
                  [[maybe_unused]] int serial, eng::SceneObject& object) {
    MoveMechanism* move = nullptr;
    if (auto* field = object.GetComponent<Field>())
        move = &field->move;
    else if (auto* decorate = object.GetComponent<Decorate>())
        move = &decorate->move;
    ASSERT_TRUE(move && move->onTap) << object.Name() << " is not a removable placed object";
    ASSERT_TRUE(ManagerShop::ins);
    const MarketMode mode = ManagerShop::ins->status;
    ManagerShop::ins->status = MarketMode::Clearing;
    move->onTap();
    ManagerShop::ins->status = mode;
}

/// A placed object as the scene shows it.
struct Placed {
    int kind;
    int serial;
    eng::Vec2 at;
    eng::SceneObject* object;
};

/// What the test needs to drive one registry family and read back its objects and keys.
struct Family {
    std::string name;        // the key family
    std::vector<int> kinds;  // the kinds the random steps use
    std::function<ObjectRegistry&()> registry;
    std::function<void(int kind, eng::Vec2 at)> create;
    std::function<std::vector<Placed>(eng::Engine&)> live;
    /// Keys every live object holds; all of them go with it.
    std::function<std::vector<std::string>(int kind, int serial)> objectKeys;
    /// Keys written only once the object is used (a planted seed, a countdown); they too go with it.
    std::function<std::vector<std::string>(int kind, int serial)> laterKeys;
    std::vector<std::string> keyPrefixes;  // every per-object key of the family starts with one of these
};

std::vector<std::string> PositionKeyTexts(const std::string& family, int k, int s) {
    return {SaveKeys::Pos(family, 'X', k, s), SaveKeys::Pos(family, 'Y', k, s),
            SaveKeys::Pos(family, 'Z', k, s)};
}

template <class T>
std::vector<Placed> LiveOf(eng::Engine& engine, int T::*kind) {
    std::vector<Placed> out;
    for (T* t : engine.FindAll<T>())
        out.push_back({t->*kind, t->idSeri, t->Object().Position().xy(), &t->Object()});
    return out;
}

Family Crops() {
    Family f;
    f.name = "Field";
    f.kinds = {0};
    f.registry = []() -> ObjectRegistry& { return *ManagerCrop::ins; };
    f.create = [](int k, eng::Vec2 at) { ManagerCrop::ins->RegisterCreateField(k, at, nullptr); };
    f.live = [](eng::Engine& e) { return LiveOf<Field>(e, &Field::idField); };
    f.objectKeys = [](int k, int s) {
        std::vector<std::string> keys = PositionKeyTexts("Field", k, s);
        keys.push_back(SaveKeys::StatusField(k, s));
        keys.push_back(SaveKeys::IdSeedField(k, s));
        return keys;
    };
    f.laterKeys = [](int k, int s) {
        return std::vector<std::string>{SaveKeys::TimeLiveField(k, s), SaveKeys::TimeLastField(k, s),
                                        SaveKeys::EpochOf(SaveKeys::TimeLastField(k, s))};
    };
    f.keyPrefixes = {"StatusField", "PosFieldX",     "PosFieldY",     "PosFieldZ",
                     "IdSeedField", "TimeLiveField", "TimeLastField", "EpochTimeLastField"};
    return f;
}

// Kind 1 is in: its key texts can equal those of kinds 11 to 16 (see the shared-text test below).
Family Decorations() {
    Family f;
    f.name = "DCR";
    f.kinds = {0, 1, 3, 8, 10, 11, 16};
    f.registry = []() -> ObjectRegistry& { return *ManagerDecorate::ins; };
    f.create = [](int k, eng::Vec2 at) { ManagerDecorate::ins->RegisterCreeteDCR(k, at, nullptr); };
    f.live = [](eng::Engine& e) { return LiveOf<Decorate>(e, &Decorate::idDCR); };
    f.objectKeys = [](int k, int s) {
        std::vector<std::string> keys = PositionKeyTexts("DCR", k, s);
        keys.push_back(SaveKeys::StatusDCR(k, s));
        keys.push_back(SaveKeys::RotationTree(k, s));
        return keys;
    };
    f.laterKeys = [](int, int) { return std::vector<std::string>{}; };
    f.keyPrefixes = {"StatusDCR", "PosDCRX", "PosDCRY", "PosDCRZ", "RotationTree"};
    return f;
}

/// The farm scene on a save file, so that a step can also reopen the file as a fresh start after a kill does.
class RegistryPropertyTest : public test::ObjectsFixture {
  protected:
    void SetUp() override {
        savePath_ = dir_.path() + "/save.db";
        Boot(plat::SaveStore::Open(savePath_));
        Frames(1);
    }

    /// Every frame has committed, so the file holds what the running game holds.
    void Reopen() { Boot(plat::SaveStore::Open(savePath_)); }

    /// The serial model of one family: (kind, serial) -> where the object stands.
    using Model = std::map<std::pair<int, int>, eng::Vec2>;

    void ExpectMatches(const Family& f, const Model& model) {
        SCOPED_TRACE(f.name);
        ObjectRegistry& reg = f.registry();
        const std::vector<Placed> live = f.live(*engine);

        Model seen;
        for (const Placed& p : live) {
            ASSERT_TRUE(seen.emplace(std::pair{p.kind, p.serial}, p.at).second)
                << "kind " << p.kind << " serial " << p.serial << " lives twice";
        }
        ASSERT_EQ(seen.size(), model.size()) << "objects lost or added";
        for (const auto& [id, at] : model) {
            const auto it = seen.find(id);
            ASSERT_NE(it, seen.end()) << "kind " << id.first << " serial " << id.second << " is gone";
            EXPECT_LT(eng::Vec2::Distance(it->second, at), 1e-5f)
                << "kind " << id.first << " serial " << id.second;
        }

        auto& s = store();
        ASSERT_EQ(static_cast<int>(reg.NumberNow().size()), reg.KindCount());
        for (int k = 0; k < reg.KindCount(); ++k) {
            SCOPED_TRACE("kind " + std::to_string(k));
            const int issued = reg.NumberNow()[static_cast<std::size_t>(k)];
            const std::vector<int>& freed = reg.Freed(k);
            // Every serial issued so far is either alive or waiting in the freed list, once.
            std::map<int, int> uses;
            for (const auto& [id, at] : model)
                if (id.first == k)
                    ++uses[id.second];
            for (int serial : freed) ++uses[serial];
            for (int serial = 0; serial < issued; ++serial) EXPECT_EQ(uses[serial], 1) << "serial " << serial;
            EXPECT_EQ(uses.size(), static_cast<std::size_t>(issued))
                << "a serial at or above the issued count";

            EXPECT_EQ(s.GetInt(SaveKeys::NumberNow(f.name, k), -1), issued);
            EXPECT_EQ(reg.NumberDel()[static_cast<std::size_t>(k)], static_cast<int>(freed.size()));
            EXPECT_EQ(s.GetInt(SaveKeys::NumberDel(f.name, k), -1), static_cast<int>(freed.size()));
            for (std::size_t j = 0; j < freed.size(); ++j)
                EXPECT_EQ(s.GetInt(SaveKeys::IdDelete(f.name, k, static_cast<int>(j)), -1), freed[j]) << j;
        }

        // Live objects hold their keys; nothing else in the family's per-object keys remains.
        std::set<std::string> allowed;
        for (const auto& [id, at] : model) {
            for (const std::string& key : f.objectKeys(id.first, id.second)) {
                EXPECT_TRUE(s.HasKey(key)) << key;
                allowed.insert(key);
            }
            for (const std::string& key : f.laterKeys(id.first, id.second)) allowed.insert(key);
            EXPECT_FLOAT_EQ(PositionKeys::Load(s, f.name, id.first, id.second).x, at.x);
            EXPECT_FLOAT_EQ(PositionKeys::Load(s, f.name, id.first, id.second).y, at.y);
        }
        for (const std::string& key : s.Keys()) {
            const bool perObject = std::any_of(f.keyPrefixes.begin(), f.keyPrefixes.end(),
                                               [&key](const std::string& p) { return key.rfind(p, 0) == 0; });
            EXPECT_TRUE(!perObject || allowed.count(key)) << key << " outlived its object";
        }
    }

    test::TempDir dir_;
    std::string savePath_;
};

TEST_F(RegistryPropertyTest, RandomCreateRemoveRestartAndReopenKeepSerialsAndKeysInStep) {
    const std::vector<Family> families = {Crops(), Decorations()};
    std::vector<Model> models(families.size());
    std::mt19937 rng(20260310u);  // fixed: a failure names its step and replays exactly
    const auto pick = [&rng](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    std::map<std::string, int> done;

    for (int step = 0; step < 400; ++step) {
        const std::size_t which = pick(families.size());
        const Family& f = families[which];
        Model& model = models[which];
        const std::uint32_t roll = rng() % 100;
        std::string what;
        if (roll < 45 || model.empty()) {
            const int k = f.kinds[pick(f.kinds.size())];
            ObjectRegistry& reg = f.registry();
            const std::vector<int> freed = reg.Freed(k);
            // The last freed serial goes out first; with none freed, the next new one.
            const int expected = freed.empty() ? reg.NumberNow()[static_cast<std::size_t>(k)] : freed.back();
            const eng::Vec2 at = Cell(static_cast<int>(pick(24)), static_cast<int>(pick(24)));
            f.create(k, at);
            Frames(1);
            model[{k, expected}] = at;
            what = "create kind " + std::to_string(k) + " expecting serial " + std::to_string(expected);
        } else if (roll < 80) {
            auto it = std::next(model.begin(), static_cast<std::ptrdiff_t>(pick(model.size())));
            const auto [k, serial] = it->first;
            what = "remove kind " + std::to_string(k) + " serial " + std::to_string(serial);
            eng::SceneObject* object = nullptr;
            for (const Placed& p : f.live(*engine))
                if (p.kind == k && p.serial == serial)
                    object = p.object;
            ASSERT_NE(object, nullptr) << "step " << step << ": " << what;
            RemovePlaced(f.registry(), k, serial, *object);
            Frames(1);
            model.erase(it);
            EXPECT_EQ(f.registry().Freed(k).back(), serial) << "step " << step << ": " << what;
        } else if (roll < 90) {
            what = "restart";
            Restart();
            Frames(1);
        } else {
            what = "reopen the save file";
            Reopen();
            Frames(1);
        }
        ++done[what.substr(0, what.find(' '))];
        SCOPED_TRACE("step " + std::to_string(step) + ": " + what);
        for (std::size_t i = 0; i < families.size(); ++i) ExpectMatches(families[i], models[i]);
        if (HasFailure())
            return;
    }
    // The run covered every kind of step, and grew enough to reuse serials.
    for (const char* kind : {"create", "remove", "restart", "reopen"}) EXPECT_GT(done[kind], 10) << kind;
    for (std::size_t i = 0; i < families.size(); ++i) EXPECT_GE(models[i].size(), 5u) << families[i].name;
}

// Kind 1 serial 10 and kind 11 serial 0 share the key texts "...110". Kind 1 passes over serial 10 when
// kind 11 already holds it, and after a restart the kind-11 object is read back as kind 11, not kind 1.
TEST_F(RegistryPropertyTest, AKeyTextSharedByTwoKindsComesBackAsTheKindThatHoldsIt) {
    const Family f = Decorations();
    Model model;
    f.create(11, Cell(3, 3));
    model[{11, 0}] = Cell(3, 3);
    for (int i = 0; i < 12; ++i) {
        f.create(1, Cell(4 + i, 5));
        model[{1, i < 10 ? i : i + 1}] = Cell(4 + i, 5);
    }
    Frames(1);
    const auto kinds = [&] {
        std::map<std::pair<int, int>, eng::Vec2> out;
        for (const Placed& p : f.live(*engine)) out[{p.kind, p.serial}] = p.at;
        return out;
    };
    ASSERT_EQ(kinds().size(), model.size());
    EXPECT_EQ(kinds().count({11, 0}), 1u);
    EXPECT_EQ(kinds().count({1, 10}), 0u);
    Restart();
    Frames(1);
    EXPECT_EQ(kinds().size(), model.size());
    EXPECT_EQ(kinds().count({11, 0}), 1u) << "the kind-11 object is restored";
    EXPECT_EQ(kinds().count({1, 10}), 0u) << "no kind-1 object appears under the shared key texts";
}

}  // namespace
}  // namespace farm
