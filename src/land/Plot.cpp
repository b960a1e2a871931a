/*
 * Each frame a cover reads its plot's state from ManagerWild and redraws its sign and price only
 * when that state differs from the one shown. Taps go the other way: a release that counts as a
 * tap in the market's Normal mode ends in ManagerWild::RegisterUnlockPlot. The state and price
 * stay in the manager's lists, and the cover remembers only what its sign shows.
 */
#include "land/Plot.h"

#include "core/Market.h"
#include "core/Services.h"
#include "land/LandFoot.h"
#include "land/ManagerWild.h"
#include "shell/ManagerAudio.h"
#include "tools/ManagerTool.h"

namespace farm {

void Plot::Update(float) {
    if (!checkedGround_) {
        // The saved objects exist from the first frame on: a cover the map data put over one keeps its
        // state but stops blocking.
        checkedGround_ = true;
        if (foot && OverSavedObject(GetEngine(), *foot)) {
            Log(*this, "plot " + std::to_string(idPlot) + " covers a saved object; its cover does not block");
            foot->enabled = false;
        }
    }
    const ManagerWild* wild = ManagerWild::ins.get();
    const auto i = static_cast<std::size_t>(idPlot);
    // No manager, or an idPlot outside the list, reads as locked; a negative idPlot becomes a huge
    // size_t and fails the same bound.
    const int state = wild && i < wild->StatusPlot.size() ? wild->StatusPlot[i] : ManagerWild::kLocked;
    // shownState_ starts at -1, which is none of the three states, so the first frame draws the
    // sign.
    if (state == shownState_)
        return;
    shownState_ = state;
    const bool buyable = state == ManagerWild::kBuyable;
    if (sign)
        sign->sprite = buyable ? buyableSign : lockedSign;
    // buyable implies that wild is set, since without a manager the state is kLocked.
    if (priceText)
        priceText->text =
            buyable && i < wild->PurchasePlot.size() ? std::to_string(wild->PurchasePlot[i]) : "";
}

void Plot::OnPointerUp(const eng::PointerEvent& e) {
    // A pan must still call Release: it clears the drag flag, and a flag left set would make the
    // next tap read as a pan.
    if (gesture.WasDragging()) {
        gesture.Release(e);
        return;
    }
    if (ManagerAudio::ins)
        ManagerAudio::ins->PlayAudio(Audio::Click);
    if (!gesture.Release(e))
        return;
    switch (CurrentMarketMode()) {
        case MarketMode::Placing:
            Market::ins->GuideBack();
            break;
        case MarketMode::Normal:
            if (ManagerTool::ins)
                ManagerTool::ins->DisableTool();
            if (Market::ins)
                Market::ins->CanelReview();
            if (ManagerWild::ins)
                ManagerWild::ins->RegisterUnlockPlot(idPlot);
            break;
        case MarketMode::Clearing:
            break;
    }
}

}  // namespace farm
