/*
 * Keeps experience, level and the current target in the store and drives the level-up dialog.
 * ReceiveExp adds experience and, once the target is met, raises the level, carries the surplus
 * over, sets the next target and opens the dialog through ShowLevelUp. Unlocked items are added
 * with RegisterUnlockItem and stay listed until ButtonConfirm clears them, hides the dialog and
 * releases the camera. The getters write to the store too: they fill in missing keys and repair
 * unusable levels and targets.
 */
#include "core/ManagerEXP.h"

#include <algorithm>
#include <climits>

#include "core/Adverts.h"
#include "core/CameraLock.h"
#include "core/LandUnlocks.h"
#include "core/ManagerData.h"
#include "core/ManagerHouse.h"
#include "core/Market.h"
#include "core/SaveKeys.h"
#include "core/Services.h"
#include "core/SingleInstance.h"
#include "core/Sounds.h"
#include "core/StoredAmount.h"

namespace farm {

eng::Ref<ManagerEXP> ManagerEXP::ins;

namespace {
constexpr int kTableLevels = 20;  // levels below this read their target from the table
constexpr int kMaxLevel = 999;    // far beyond any reachable level; guards the level arithmetic
constexpr int kRowHeight = 140;
constexpr int kEntriesPerRow = 5;

int Saturate(long long v) {
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}
// Works in double and compares before converting, since casting a value beyond the int range is
// undefined. Fractions are cut off: 33 grows to 39, not 40.
int Grow(int target) {
    const double grown = static_cast<double>(target) * 1.2;
    return grown >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(grown);
}
}  // namespace

void ManagerEXP::Register() {
    if (!RegisterSingleInstance(this, ins))
        return;
    // Only the accepted instance copies the table, and ManagerData must have registered by then,
    // or no table is copied.
    if (ManagerData::ins)
        experienceLevel = ManagerData::ins->progression().experienceLevel;
}

void ManagerEXP::Restore() {
    StoredAmount::Read(*this, SaveKeys::Experience());
    const bool vi = IsVietnamese(*this);
    if (levelText)
        levelText->text = std::to_string(level() + 1);
    ShowUI();
    // In both sprite pairs entry 0 is the Vietnamese version and entry 1 the other language.
    if (LevelUpImage)
        LevelUpImage->sprite = LevelUpSprite[vi ? 0 : 1];
    if (ContinuaImage)
        ContinuaImage->sprite = ContinuaSprite[vi ? 0 : 1];
    if (LevelUpTitleText)
        LevelUpTitleText->text = Text(*this, "level_up.title");
    if (ContinueText)
        ContinueText->text = Text(*this, "level_up.continue");
    NewItemPrefabs = vi ? NewItemVNS : NewItemENG;
}

// Stores the default on first read, so even a const getter can change the store.
int ManagerEXP::ReadWithDefault(const std::string& key, int def) const {
    auto& store = Store(*this);
    if (!store.HasKey(key))
        store.SetInt(key, def);
    return store.GetInt(key);
}

int ManagerEXP::experience() const {
    return ReadWithDefault(SaveKeys::Experience(), 0);
}
void ManagerEXP::set_experience(int v) {
    Store(*this).SetInt(SaveKeys::Experience(), v);
}

int ManagerEXP::level() const {
    const int stored = ReadWithDefault(SaveKeys::Level(), 0);
    const int clamped = std::clamp(stored, 0, kMaxLevel);
    if (clamped != stored) {
        // Out of range would index the target table out of bounds or overflow the level arithmetic.
        Log(*this,
            "saved Level " + std::to_string(stored) + " is out of range; using " + std::to_string(clamped));
        // Writing the clamped level back means the repair is logged once, not on every read. A
        // stored -3 becomes 0, and 5000 becomes 999.
        Store(*this).SetInt(SaveKeys::Level(), clamped);
    }
    return clamped;
}
void ManagerEXP::set_level(int v) {
    Store(*this).SetInt(SaveKeys::Level(), v);
}

int ManagerEXP::maxExpereinceLevel() const {
    const int stored = ReadWithDefault(SaveKeys::MaxExpereinceLevel(), 30);
    if (stored > 0)
        return stored;
    // A target of 0 or less would make the bar infinite and level up on every credit.
    const int fixed = TableTarget(level());
    Log(*this, "saved MaxExpereinceLevel " + std::to_string(stored) + " is not positive; using " +
                   std::to_string(fixed));
    // Stored so that later reads take the early return above.
    Store(*this).SetInt(SaveKeys::MaxExpereinceLevel(), fixed);
    return fixed;
}
void ManagerEXP::set_maxExpereinceLevel(int v) {
    Store(*this).SetInt(SaveKeys::MaxExpereinceLevel(), v);
}

// Rebuilds the target for a level without the stored one. With 20 or more entries the last one
// used is 19, so if it holds 1000, level 21 grows it twice: 1200, then 1440. A shorter table grows
// from its own last entry in the same way.
int ManagerEXP::TableTarget(int lvl) const {
    const int first = ManagerData::ins ? ManagerData::ins->progression().MaxExpereinceLevel : 30;
    if (lvl <= 0 || experienceLevel.empty())
        return first;
    const int last = std::min<int>(kTableLevels, static_cast<int>(experienceLevel.size())) - 1;
    if (lvl <= last)
        return experienceLevel[static_cast<std::size_t>(lvl)];
    int target = experienceLevel[static_cast<std::size_t>(last)];
    for (int l = last; l < lvl; ++l) target = Grow(target);
    return target;
}

// Raises at most one level per call. With 25 experience, a target of 30 and 20 more received, the
// sum is 45: one level up, 15 left. A surplus that already meets the next target waits for the
// next call.
void ManagerEXP::ReceiveExp(int value) {
    set_experience(Saturate(static_cast<long long>(experience()) + value));
    // Held in a local because both the subtraction and the growth below need the old target after
    // the level has changed.
    const int target = maxExpereinceLevel();
    if (experience() < target) {
        ShowUI();
        return;
    }
    const int newLevel = std::min(level() + 1, kMaxLevel);
    set_level(newLevel);
    if (levelText)
        levelText->text = std::to_string(newLevel + 1);
    set_experience(experience() - target);
    // Beyond the table, or from level 20 on, the new target is the old one times 1.2, which
    // follows the same steps as TableTarget.
    if (newLevel < kTableLevels && newLevel < static_cast<int>(experienceLevel.size()))
        set_maxExpereinceLevel(experienceLevel[static_cast<std::size_t>(newLevel)]);
    else
        set_maxExpereinceLevel(Grow(target));
    ShowUI();
    if (Adverts::ins)
        Adverts::ins->ShowInterstitial();  // failures are ignored inside
    ShowLevelUp();
}

// Credits exactly the difference to the target, so one level is gained and the bar restarts at 0.
void ManagerEXP::UnLockLevel() {
    ReceiveExp(maxExpereinceLevel() - experience());
}

void ManagerEXP::ShowUI() {
    const int exp = experience();
    const int target = maxExpereinceLevel();
    if (ExperienceText)
        ExperienceText->text = std::to_string(exp) + "/" + std::to_string(target);
    // A surplus can exceed the target, as 45 of 30 does; the bar is held at full while the text
    // shows the real numbers. The target getter replaces values of 0 or less before this division.
    if (ContentExperience)
        ContentExperience->fillAmount =
            std::clamp(static_cast<float>(static_cast<double>(exp) / target), 0.f, 1.f);
}

void ManagerEXP::ShowLevelUp() {
    // The dialog holds the camera for itself: whatever else holds it (an open market) keeps its own token.
    if (CameraLock::current)
        CameraLock::current->lockCam(LevelUp ? *LevelUp : Object(), "level-up");
    // Market and land checks come before the count is tested below, so that entries they register
    // replace the plain "level reached" text.
    const int lvl = level();
    if (Market::ins)
        Market::ins->CheckUnLock(lvl);
    if (LandUnlocks::ins)
        LandUnlocks::ins->CheckUnlock(lvl);
    PlaySound(Audio::LevelUp);
    if (numberItemUnlock == 0) {
        if (Decription)
            Decription->SetActive(true);
        if (DecriptionText)
            DecriptionText->text = Text(*this, "level_up.reached", {{"level", std::to_string(lvl + 1)}});
    }
    if (LevelUp)
        LevelUp->SetActive(true);
}

// Entries 1, 6 and 11 each add 140 to the height: from 140 after a reset, six entries bring it to
// 420. Restore must have picked NewItemPrefabs for the language first.
void ManagerEXP::RegisterUnlockItem(const std::string& spr) {
    // The list grows a row at a time; its view scrolls it when it outgrows the dialog.
    if (numberItemUnlock % kEntriesPerRow == 0 && rectTransform)
        rectTransform->size.y += kRowHeight;
    eng::SceneObject* entry = GetEngine().Instantiate(NewItemPrefabs, ContentNewItem.get());
    eng::SceneObject* icon = entry ? entry->FindChild("Icon") : nullptr;
    if (icon)
        if (auto* image = icon->GetComponent<eng::UIImage>())
            image->sprite = spr;
    // The slot is added before it is filled, so the list length and numberItemUnlock must match on
    // entry. A failed copy still takes a slot, as an empty reference, to keep them in step.
    AddItemUnlock();
    ItemUnlock[static_cast<std::size_t>(numberItemUnlock)] =
        entry ? entry->MakeRef() : eng::Ref<eng::SceneObject>();
    ++numberItemUnlock;
}

void ManagerEXP::AddItemUnlock() {
    ItemUnlock.resize(ItemUnlock.size() + 1);
}

// Destroys the entries before dropping their references, then restores the one-row height and
// scroll origin; otherwise the next dialog would add to the old list.
void ManagerEXP::ResetUnlockItem() {
    for (auto& item : ItemUnlock)
        if (item)
            GetEngine().Destroy(item.get());
    numberItemUnlock = 0;
    if (Decription)
        Decription->SetActive(false);
    ItemUnlock.clear();
    if (rectTransform) {
        rectTransform->size.y = kRowHeight;
        rectTransform->position = {0.f, 0.f};
    }
}

void ManagerEXP::ButtonConfirm() {
    ResetUnlockItem();
    if (LevelUp)
        LevelUp->SetActive(false);
    if (ManagerHouse::ins)
        ManagerHouse::ins->CheckUpdate(level());
    // Must name the same object that ShowLevelUp locked with, so that the dialog's own hold is the
    // one released.
    if (CameraLock::current)
        CameraLock::current->unlockCam(LevelUp ? *LevelUp : Object());
}

}  // namespace farm
