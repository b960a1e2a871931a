#pragma once

#include <algorithm>
#include <string>

#include "core/ManagerCoin.h"
#include "engine/Camera.h"
#include "engine/UIButton.h"
#include "engine/UIRect.h"
#include "shop/ManagerShop.h"
#include "shop/Review.h"
#include "support/FarmFixture.h"
#include "tools/Notification.h"

namespace farm::test {

/// The farm scene with the market's controls pressed and map points tapped as a finger would.
class ShopFixture : public FarmFixture {
  protected:
    ManagerShop& shop() { return *ManagerShop::ins; }

    void Button(const std::string& name) {
        for (auto* b : engine->FindAll<eng::UIButton>()) {
            if (b->Object().Name() != name || !b->Object().ActiveInHierarchy())
                continue;
            const eng::Vec2 c = b->GetComponent<eng::UIRect>()->ScreenRect().Center();
            Touch(c);
            return;
        }
        ADD_FAILURE() << "no visible button " << name;
    }
    /// Press and release at a world point, with a quiet frame after so gestures never run together.
    void Tap(eng::Vec2 world) { Touch(engine->MainCamera()->WorldToScreen(world)); }
    void Touch(eng::Vec2 px) {
        engine->GetInput().QueueFingerDown(0, px);
        Frames(1);
        engine->GetInput().QueueFingerUp(0, px);
        Frames(2);
    }
    /// Buys market entry id of tab kind; the market is left in placing mode.
    void BuyFromMarket(int kind, int id) {
        Button("ButtonOpenShop");
        Button("ButtonKind#" + std::to_string(kind));
        Button("ButtonBuy#" + std::to_string(id));
    }

    int Coins() { return ManagerCoin::ins->coin(); }
    void SetCoins(int c) { ManagerCoin::ins->set_coin(c); }
    std::string Note() {
        auto* n = Notification::ins.get();
        return n && n->NotificationBelow && n->NotificationBelow->ActiveInHierarchy() ? n->Belowtext->text
                                                                                      : "";
    }
    bool Logged(const std::string& part) {
        const auto& lines = device.LogLines();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(part) != l.npos; });
    }

    /// Cells below the house, free at a new game.
    static constexpr eng::Vec2 kCellA{0.f, -0.32f};
    static constexpr eng::Vec2 kCellB{0.64f, -0.64f};
};

}  // namespace farm::test
