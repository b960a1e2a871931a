#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "platform/PurchaseService.h"
#include "shop/ItemPurchase.h"

namespace farm {

/// Turns completed coin packs into coin flights. Each purchase is credited once by its transaction id,
/// its coins are pending in the store from the moment it is credited, and the service hears that the
/// purchase is safe only after the commit that holds it.
class IAPManager : public eng::Component {
  public:
    static eng::Ref<IAPManager> Instance;

    std::vector<eng::Ref<ItemPurchase>> packs;
    eng::Ref<eng::UIText> titleText;

    void Register() override;
    void Restore() override;
    void Update(float dt) override;

    /// A pack's coins fly from the middle of the world to the counter; the panel closes.
    void OnPurchaseComplete(int gold);
    /// A purchase the service delivers (again, until acknowledged).
    void OnPurchaseDelivered(const plat::PurchaseService::Purchase& purchase);
    /// The transaction ids already credited, oldest first.
    std::vector<std::string> Credited() const;
    /// The first pack's product, for a script that names none.
    std::string FirstProduct() const;

  private:
    const ItemPurchase* PackOf(const std::string& productId) const;

    std::vector<std::string> toAcknowledge_;
};

}  // namespace farm
