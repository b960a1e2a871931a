#pragma once

#include "core/MarketMode.h"
#include "engine/Ref.h"
#include "engine/Vec2.h"

namespace farm {

/// What the farm below the market asks of it: its mode, the placement preview and the unlocks of a new
/// level. The market answers; the map cells, tools and placed objects reach it only through this.
class Market {
  public:
    /// The live market, or none.
    inline static eng::Ref<Market> ins;

    virtual ~Market() = default;
    /// The mode that steers taps on the map.
    virtual MarketMode Mode() const = 0;
    /// Starts the back-button hint (a tap on an object while an item waits for its place).
    virtual void GuideBack() = 0;
    /// Discards a preview that is still being positioned.
    virtual void CanelReview() = 0;
    /// Creates or moves the placement preview at a map cell.
    virtual void RegisterReviewItem(eng::Vec2 target) = 0;
    /// 1 when item i of product kind k is unlocked, 0 when locked.
    virtual int StatusProduct(int k, int i) const = 0;
    /// Unlocks what the new level opens and lists each item in the level-up dialog.
    virtual void CheckUnLock(int level) = 0;
};

/// The market's mode, Normal when there is no market.
inline MarketMode CurrentMarketMode() {
    return Market::ins ? Market::ins->Mode() : MarketMode::Normal;
}

/// How the market's modes answer a tap on a placed object: in clearing mode `remove` takes the object
/// away; while an item waits for its place the back-button hint starts. True when the mode answered the
/// tap, so that the object's own tap (Normal mode) does nothing.
template <class Remove>
bool TapAnsweredByMarketMode(MarketMode mode, Remove&& remove) {
    if (mode == MarketMode::Clearing) {
        remove();
        return true;
    }
    if (mode == MarketMode::Placing) {
        if (Market::ins)
            Market::ins->GuideBack();
        return true;
    }
    return mode != MarketMode::Normal;
}

}  // namespace farm
