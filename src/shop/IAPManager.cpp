#include "shop/IAPManager.h"

#include <algorithm>
#include <sstream>

#include "core/SaveKeys.h"
#include "core/Services.h"
#include "shop/ManagerShop.h"
#include "tools/ManagerTool.h"

namespace farm {

eng::Ref<IAPManager> IAPManager::Instance;

void IAPManager::Register() {
    if (!Instance)
        Instance = RefTo(this);
}

void IAPManager::Restore() {
    if (titleText)
        titleText->text = Text(*this, "coin_packs.title");
    auto* purchases = GetEngine().Service<plat::PurchaseService>();
    if (!purchases || Instance.get() != this)
        return;
    purchases->onPurchaseDelivered = [ref = RefTo(this)](const plat::PurchaseService::Purchase& p) {
        if (ref)
            ref->OnPurchaseDelivered(p);
    };
    // Purchases made while the farm was closed, or never acknowledged before the game ended.
    purchases->DeliverUnacknowledged();
}

void IAPManager::Update(float) {
    auto* purchases = GetEngine().Service<plat::PurchaseService>();
    if (!purchases || Instance.get() != this)
        return;
    // The frame that credited these has been committed by now, unless the storage refused it.
    if (!Store(*this).WritesFailing()) {
        for (const std::string& id : toAcknowledge_) purchases->Acknowledge(id);
        toAcknowledge_.clear();
    }
    purchases->Update();
}

void IAPManager::OnPurchaseComplete(int gold) {
    if (ManagerTool::ins)
        ManagerTool::ins->RegisterExperienceCoin(gold, 0, {0.f, 0.f, 0.f});
    // A purchase credited at the farm's start finds the panel closed: no click then.
    if (ManagerShop::ins && ManagerShop::ins->IAP && ManagerShop::ins->IAP->ActiveSelf())
        ManagerShop::ins->CloseIAP();
}

std::vector<std::string> IAPManager::Credited() const {
    std::vector<std::string> ids;
    std::istringstream in(Store(*this).GetString(SaveKeys::PurchasesCredited()));
    for (std::string id; in >> id;) ids.push_back(id);
    return ids;
}

const ItemPurchase* IAPManager::PackOf(const std::string& productId) const {
    for (const auto& pack : packs)
        if (pack && pack->productId == productId)
            return pack.get();
    return nullptr;
}

std::string IAPManager::FirstProduct() const {
    return !packs.empty() && packs.front() ? packs.front()->productId : std::string();
}

void IAPManager::OnPurchaseDelivered(const plat::PurchaseService::Purchase& purchase) {
    const std::vector<std::string> credited = Credited();
    if (std::find(credited.begin(), credited.end(), purchase.transactionId) != credited.end()) {
        Log(*this, "purchase " + purchase.transactionId + " was credited before; nothing more is paid");
        toAcknowledge_.push_back(purchase.transactionId);
        return;
    }
    const ItemPurchase* pack = PackOf(purchase.productId);
    if (!pack || purchase.transactionId.empty()) {
        // Left unacknowledged, so a build that knows the product pays it.
        Log(*this, "purchase " + purchase.transactionId + " of unknown product '" + purchase.productId + "'");
        return;
    }
    auto& store = Store(*this);
    std::string ids = store.GetString(SaveKeys::PurchasesCredited());
    store.SetString(SaveKeys::PurchasesCredited(),
                    ids.empty() ? purchase.transactionId : ids + " " + purchase.transactionId);
    // The flight reserves its coins in the store in this same frame.
    OnPurchaseComplete(pack->GoldValue);
    toAcknowledge_.push_back(purchase.transactionId);
}

}  // namespace farm
