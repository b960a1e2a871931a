/*
 * Turns background presses into cell taps. Pointer down stores the press point, movement or a
 * second finger marks the press as a drag, and release resolves the stored point to a grid cell. A
 * resolved tap is recorded, then passed to the popups and the market according to the market mode.
 */
#include "camera/Maps.h"

#include "core/Market.h"
#include "core/Popups.h"
#include "engine/Engine.h"

namespace farm {

void Maps::Register() {
    GetEngine().SetBackgroundPressTarget(this);
}

void Maps::OnPointerDown(const eng::PointerEvent& e) {
    dragging = false;
    camfirstPos = e.world;
    travel_.Begin(GetEngine(), e.screenPixels);
}

void Maps::OnPointerDrag(const eng::PointerEvent& e) {
    if (dragging)
        return;
    // A second finger turns the press into a pinch; the first finger may hold still meanwhile.
    if (travel_.Beyond(e.screenPixels, tapDistance) || GetEngine().GetInput().TouchCount() > 1)
        dragging = true;
}

void Maps::OnPointerUp(const eng::PointerEvent& e) {
    // TapCell reads dragging and travel_, so it must run before both are cleared.
    const std::optional<eng::Vec2> cell = TapCell(e.screenPixels);
    dragging = false;
    travel_.Reset();
    if (cell)
        TapOn(*cell);
}

std::optional<eng::Vec2> Maps::TapCell(eng::Vec2 screenPixels) const {
    if (dragging || !travel_.Active() || travel_.Beyond(screenPixels, tapDistance))
        return std::nullopt;
    if (!MapGrid::ins)
        return std::nullopt;
    // Looks up the press point, so a small slip across a cell edge still taps the cell first
    // touched.
    const std::optional<CellCoord> at = MapGrid::ins->CellAt(camfirstPos.xy());
    if (!at)
        return std::nullopt;
    return MapGrid::ins->CellCenter(*at);
}

void Maps::TapOn(eng::Vec2 cell) {
    ++tapCount;
    lastTapCell = cell;
    const MarketMode mode = CurrentMarketMode();
    if (mode == MarketMode::Normal)
        CloseAllPopups();
    // Clearing mode: the cells themselves are not removable.
    if (mode != MarketMode::Clearing && Market::ins)
        Market::ins->RegisterReviewItem(cell);
}

}  // namespace farm
