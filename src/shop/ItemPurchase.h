#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/UIText.h"

namespace farm {

/// One coin pack of the coin-pack panel: bought through the purchase service or earned with a video.
class ItemPurchase : public eng::Component {
  public:
    int GoldValue = 0;      ///< coins the pack gives (scene data)
    std::string productId;  ///< the pack's product with the purchase service (scene data)
    eng::Ref<eng::UIText> txGold;
    eng::Ref<eng::UIText> buyText;
    eng::Ref<eng::UIText> videoText;

    void Restore() override;
    /// Starts the purchase; the coins come when the service reports it complete.
    void ButtonBuy();
    /// A video whose reward pays the pack.
    void WatchVideo();
    void OnCompletePurchase();
};

}  // namespace farm
