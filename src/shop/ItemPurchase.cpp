/*
 * Fills a coin pack's labels and offers two ways to its coins: ButtonBuy only starts a purchase
 * and credits nothing here, while a video's reward callback pays GoldValue through IAPManager.
 */
#include "shop/ItemPurchase.h"

#include "core/Services.h"
#include "engine/Engine.h"
#include "platform/PurchaseService.h"
#include "shell/AdmobManager.h"
#include "shell/ManagerAudio.h"
#include "shop/IAPManager.h"

namespace farm {

void ItemPurchase::Restore() {
    if (txGold)
        txGold->text = std::to_string(GoldValue);
    if (buyText)
        buyText->text = Text(*this, "coin_packs.buy");
    if (videoText)
        videoText->text = Text(*this, "coin_packs.video");
}

void ItemPurchase::ButtonBuy() {
    if (ManagerAudio::ins)
        ManagerAudio::ins->PlayAudio(Audio::Click);
    if (auto* purchases = GetEngine().Service<plat::PurchaseService>())
        purchases->Buy(productId);
}

void ItemPurchase::WatchVideo() {
    if (ManagerAudio::ins)
        ManagerAudio::ins->PlayAudio(Audio::Click);
    // The callback holds a Ref and tests it, because the pack may be gone by the time the reward
    // comes.
    if (AdmobManager::Instance)
        AdmobManager::Instance->ShowRewardedAd([ref = RefTo(this)] {
            if (ref)
                ref->OnCompletePurchase();
        });
}

void ItemPurchase::OnCompletePurchase() {
    if (IAPManager::Instance)
        IAPManager::Instance->OnPurchaseComplete(GoldValue);
}

}  // namespace farm
