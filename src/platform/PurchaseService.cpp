#include "platform/PurchaseService.h"

#include <utility>

namespace plat {

void PurchaseService::Buy(const std::string& productId) {
    ++buyRequests;
    // The outcome is fixed now: a store decides when the purchase is made, not when it is reported.
    pending_.push_back({updates_ + 1, productId, failing_, failing_ ? failReason_ : std::string()});
}

void PurchaseService::Update() {
    ++updates_;
    // Purchases made by a handler are reported on a later call.
    std::vector<Pending> due;
    std::vector<Pending> later;
    for (Pending& pending : pending_)
        (pending.dueUpdate <= updates_ ? due : later).push_back(std::move(pending));
    pending_ = std::move(later);
    for (const Pending& pending : due) {
        if (pending.failed) {
            if (onPurchaseFailed)
                onPurchaseFailed(pending.productId, pending.reason);
        } else if (onPurchaseComplete) {
            onPurchaseComplete(pending.productId);
        }
    }
}

void PurchaseService::SetFailing(bool failing, const std::string& reason) {
    failing_ = failing;
    failReason_ = reason;
}

bool PurchaseService::IsFailing() const {
    return failing_;
}

}  // namespace plat
