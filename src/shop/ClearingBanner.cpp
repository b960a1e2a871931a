/*
 * Matches the banner to the market's mode each frame; a missing market counts as not clearing.
 */
#include "shop/ClearingBanner.h"

#include "core/Services.h"
#include "shop/ManagerShop.h"

namespace farm {

void ClearingBanner::Update(float) {
    if (!banner)
        return;
    const bool clearing = ManagerShop::ins && ManagerShop::ins->status == MarketMode::Clearing;
    if (clearing && label)
        label->text = Text(*this, "banner.clearing");
    // Compares first, so SetActive is called only when the state has to change.
    if (banner->ActiveSelf() != clearing)
        banner->SetActive(clearing);
}

std::string ClearingBanner::Shown() const {
    return banner && banner->ActiveInHierarchy() && label ? label->text : std::string();
}

}  // namespace farm
