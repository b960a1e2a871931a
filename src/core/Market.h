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

}  // namespace farm
