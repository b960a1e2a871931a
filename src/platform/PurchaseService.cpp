/*
 * Turns purchase requests into outcomes that are queued with a due update number and handed to the
 * callbacks by a later `Update()`. A success is also recorded in `unacknowledged_` and written to
 * the state file before it is queued, and stays there until `Acknowledge`. The queue itself lives
 * only in memory, so after a restart `SetStateFile` must load the records before
 * `DeliverUnacknowledged` can queue them again.
 */
#include "platform/PurchaseService.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <utility>

namespace plat {

void PurchaseService::Buy(const std::string& productId) {
    ++buyRequests;
    lastProduct_ = productId;
    // Failing wins over manual: the failure is queued at once and no checkout opens.
    if (manual_ && !failing_) {
        checkoutOpen_ = true;
        return;
    }
    // The outcome is fixed now: a store decides when the purchase is made, not when it is reported.
    std::string transaction;
    if (!failing_) {
        transaction = FreshTransactionId();
        unacknowledged_.push_back({transaction, productId});
        Save();
    }
    pending_.push_back(
        {updates_ + 1, productId, failing_, failing_ ? failReason_ : std::string(), transaction});
}

std::string PurchaseService::FreshTransactionId() {
    // The advanced counter is saved before the id is handed out, so a restart that reads the file
    // does not issue it again: after "local-7" the file says "next 8".
    std::string id = "local-" + std::to_string(nextTransaction_++);
    Save();
    return id;
}

void PurchaseService::Complete(const std::string& transactionId, const std::string& productId) {
    checkoutOpen_ = false;
    const bool known = std::any_of(unacknowledged_.begin(), unacknowledged_.end(),
                                   [&](const Purchase& p) { return p.transactionId == transactionId; });
    // Completing an id that is still unacknowledged adds no second record, but its delivery is
    // queued again below.
    if (!known) {
        unacknowledged_.push_back({transactionId, productId});
        Save();
    }
    pending_.push_back({updates_ + 1, productId, false, {}, transactionId});
}

bool PurchaseService::Cancel() {
    if (!checkoutOpen_)
        return false;
    checkoutOpen_ = false;
    pending_.push_back({updates_ + 1, lastProduct_, true, kCancelledReason, {}});
    return true;
}

void PurchaseService::Acknowledge(const std::string& transactionId) {
    const auto before = unacknowledged_.size();
    std::erase_if(unacknowledged_, [&](const Purchase& p) { return p.transactionId == transactionId; });
    if (unacknowledged_.size() != before)
        Save();
}

void PurchaseService::DeliverUnacknowledged() {
    for (const Purchase& p : unacknowledged_)
        pending_.push_back({updates_ + 1, p.productId, false, {}, p.transactionId});
}

void PurchaseService::SetStateFile(const std::string& path) {
    statePath_ = path;
    std::ifstream in(path);
    std::string line;
    if (std::getline(in, line)) {
        std::istringstream head(line);
        std::string word;
        // A failed number read sets the counter to 0, and a wrong first word may leave some other
        // number in it; either way the else branch restores 1 and reads no rows.
        if (head >> word >> nextTransaction_ && word == "next") {
            while (std::getline(in, line)) {
                std::istringstream row(line);
                Purchase p;
                if (row >> p.transactionId >> p.productId)
                    unacknowledged_.push_back(std::move(p));
            }
        } else {
            nextTransaction_ = 1;
        }
    }
}

void PurchaseService::Save() const {
    if (statePath_.empty())
        return;
    std::ofstream out(statePath_, std::ios::trunc);
    out << "next " << nextTransaction_ << "\n";
    // Fields are split at whitespace when read back, so neither id may contain any.
    for (const Purchase& p : unacknowledged_) out << p.transactionId << " " << p.productId << "\n";
}

void PurchaseService::Update() {
    ++updates_;
    // Purchases made by a handler are reported on a later call.
    std::vector<Pending> due;
    std::vector<Pending> later;
    // With `updates_` at 4, `Buy` queues for 5; the next call raises `updates_` to 5 and delivers
    // it.
    for (Pending& pending : pending_)
        (pending.dueUpdate <= updates_ ? due : later).push_back(std::move(pending));
    // Replaced before any handler runs, so a `Buy` made inside one appends to the new queue and is
    // neither lost nor able to disturb the loop over `due`.
    pending_ = std::move(later);
    for (const Pending& pending : due) {
        if (pending.failed) {
            if (onPurchaseFailed)
                onPurchaseFailed(pending.productId, pending.reason);
            continue;
        }
        if (onPurchaseComplete)
            onPurchaseComplete(pending.productId);
        if (onPurchaseDelivered)
            onPurchaseDelivered({pending.transactionId, pending.productId});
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
