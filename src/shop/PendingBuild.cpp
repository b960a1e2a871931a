/*
 * Keeps confirmed builds in the save store as numbered slots, one key per field, plus a count that
 * bounds every scan. A slot is live exactly while its kind key exists: Add takes the first slot
 * without one, Remove deletes the whole record, and LoadAll skips the gaps. Records are never
 * shifted to close a gap, because a running build holds its slot number for later Update and
 * Remove calls.
 */
#include "shop/PendingBuild.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "core/SaveKeys.h"

namespace farm {

namespace {

// Milliseconds are kept: a build of a few seconds resumed after a kill should lose no second of its own.
std::string EpochText(double epoch) {
    char text[40];
    std::snprintf(text, sizeof text, "%.3f", std::isfinite(epoch) ? epoch : 0.0);
    return text;
}

double ParseEpoch(const std::string& text) {
    try {
        std::size_t used = 0;
        const double v = std::stod(text, &used);
        // The whole text must be a number: "12.5x" stops after 4 of 5 characters and gives 0. An
        // epoch of 0 lets LeftAt count decades as passed, so such a build resumes with nothing
        // left.
        return used == text.size() && std::isfinite(v) ? v : 0.0;
    } catch (const std::exception&) {
        return 0.0;
    }
}

// Far more builds than can ever run at once; a damaged count beyond it would make every start scan
// billions of slots.
constexpr int kMaxSlots = 4096;

int SlotCount(const plat::SaveStore& store) {
    return std::clamp(store.GetInt(SaveKeys::PendingBuildSlots()), 0, kMaxSlots);
}

}  // namespace

int PendingBuild::Add(plat::SaveStore& store, const PendingBuild& build) {
    const int slots = SlotCount(store);
    int slot = 0;
    while (slot < slots && store.HasKey(SaveKeys::PendingBuildKind(slot))) ++slot;
    // The count grows only when no gap was found. With slots 0 and 2 live out of 3, the search
    // stops at 1 and the count stays 3; with all three live it stops at 3 and the count becomes 4.
    if (slot >= slots)
        store.SetInt(SaveKeys::PendingBuildSlots(), slot + 1);
    store.SetInt(SaveKeys::PendingBuildKind(slot), build.item.idKind);
    store.SetInt(SaveKeys::PendingBuildId(slot), build.item.idIdentification);
    store.SetFloat(SaveKeys::PendingBuildX(slot), build.place.x);
    store.SetFloat(SaveKeys::PendingBuildY(slot), build.place.y);
    store.SetInt(SaveKeys::PendingBuildCoin(slot), build.item.coin);
    store.SetInt(SaveKeys::PendingBuildTime(slot), build.item.timeBuild);
    Update(store, slot, build.left, build.epoch);
    return slot;
}

void PendingBuild::Update(plat::SaveStore& store, int slot, float left, double epoch) {
    // A negative slot stands for "no record", the value Review holds before its build starts.
    if (slot < 0)
        return;
    store.SetFloat(SaveKeys::PendingBuildLeft(slot), left);
    store.SetString(SaveKeys::PendingBuildEpoch(slot), EpochText(epoch));
}

void PendingBuild::Remove(plat::SaveStore& store, int slot) {
    if (slot < 0)
        return;
    for (const std::string& key :
         {SaveKeys::PendingBuildKind(slot), SaveKeys::PendingBuildId(slot), SaveKeys::PendingBuildX(slot),
          SaveKeys::PendingBuildY(slot), SaveKeys::PendingBuildCoin(slot), SaveKeys::PendingBuildTime(slot),
          SaveKeys::PendingBuildLeft(slot), SaveKeys::PendingBuildEpoch(slot)})
        store.DeleteKey(key);
    // With only slot 0 still live out of 3, the count falls past 2 and 1 to 1. A gap below a live
    // slot stays and is reused by Add.
    int slots = SlotCount(store);
    while (slots > 0 && !store.HasKey(SaveKeys::PendingBuildKind(slots - 1))) --slots;
    if (slots > 0)
        store.SetInt(SaveKeys::PendingBuildSlots(), slots);
    else
        store.DeleteKey(SaveKeys::PendingBuildSlots());
}

std::vector<PendingBuild> PendingBuild::LoadAll(const plat::SaveStore& store) {
    std::vector<PendingBuild> out;
    const int slots = SlotCount(store);
    for (int slot = 0; slot < slots; ++slot) {
        if (!store.HasKey(SaveKeys::PendingBuildKind(slot)))
            continue;
        PendingBuild b;
        b.slot = slot;
        b.item.idKind = store.GetInt(SaveKeys::PendingBuildKind(slot));
        b.item.idIdentification = store.GetInt(SaveKeys::PendingBuildId(slot));
        b.item.coin = store.GetInt(SaveKeys::PendingBuildCoin(slot));
        b.item.timeBuild = store.GetInt(SaveKeys::PendingBuildTime(slot));
        b.place = {store.GetFloat(SaveKeys::PendingBuildX(slot)),
                   store.GetFloat(SaveKeys::PendingBuildY(slot))};
        b.left = store.GetFloat(SaveKeys::PendingBuildLeft(slot));
        b.epoch = ParseEpoch(store.GetString(SaveKeys::PendingBuildEpoch(slot)));
        out.push_back(b);
    }
    return out;
}

float PendingBuild::LeftAt(double nowEpoch) const {
    // With 30 s left saved at epoch 1000, the result is 18 at 1012, 0 at 1040, and still 30 at
    // 990.
    const double passed = std::max(0.0, nowEpoch - epoch);
    const double l = std::isfinite(left) ? static_cast<double>(left) : 0.0;
    return static_cast<float>(std::max(0.0, l - passed));
}

}  // namespace farm
