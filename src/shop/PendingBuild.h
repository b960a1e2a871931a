#pragma once

#include <vector>

#include "engine/Vec2.h"
#include "platform/SaveStore.h"
#include "shop/InforBuy.h"

namespace farm {

/// A build confirmed on the map and not yet handed to its registry, as kept in the store so that neither
/// the build nor its coins are lost when the game ends during the wait.
struct PendingBuild {
    int slot = -1;       ///< record slot in the store
    InforBuy item;       ///< kind, catalog index, coins taken, whole build time
    eng::Vec2 place;     ///< where the object will stand
    float left = 0.f;    ///< seconds left at the last save
    double epoch = 0.0;  ///< epoch seconds of the last save

    /// Writes a new record in the lowest free slot and returns the slot.
    static int Add(plat::SaveStore& store, const PendingBuild& build);
    /// Rewrites the time left of a record.
    static void Update(plat::SaveStore& store, int slot, float left, double epoch);
    /// Deletes a record; trailing free slots are given back.
    static void Remove(plat::SaveStore& store, int slot);
    /// Every live record, by slot.
    static std::vector<PendingBuild> LoadAll(const plat::SaveStore& store);
    /// Seconds left now: the saved seconds less the real time passed since the save (never added back when
    /// the clock went backwards), at least 0.
    float LeftAt(double nowEpoch) const;
};

}  // namespace farm
