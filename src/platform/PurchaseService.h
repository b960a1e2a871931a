#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace plat {

/// The in-app purchase service on a desktop: a local stand-in that reaches no store and charges nothing.
/// A purchase completes (or fails) later, on the next `Update()`, as a store's would, never inside `Buy`.
/// Like a store, it delivers each purchase until the game acknowledges it; the purchases not yet
/// acknowledged are kept in its state file, where a real service keeps them on the device.
class PurchaseService {
  public:
    /// Reason given for every purchase while failing.
    static constexpr const char* kDefaultFailReason = "Purchasing unavailable";
    /// Reason given for a checkout the player cancelled.
    static constexpr const char* kCancelledReason = "Cancelled";
    /// What this service is, said once at start.
    static constexpr const char* kDescription =
        "purchases: local stand-in, no store is reached and no money is charged in this build";

    struct Purchase {
        std::string transactionId;
        std::string productId;
    };

    /// Starts buying `productId`; the outcome arrives on the next `Update()` (manual: at `Complete`).
    void Buy(const std::string& productId);
    /// Delivers the outcomes that have become due, in the order the purchases were made.
    void Update();

    /// Makes later purchases fail with `reason`, or succeed again when `failing` is false.
    void SetFailing(bool failing, const std::string& reason = kDefaultFailReason);
    /// Whether purchases currently fail.
    bool IsFailing() const;

    /// Manual: `Buy` opens a checkout that waits for `Complete` or `Cancel`.
    void SetManual(bool manual) { manual_ = manual; }
    /// Completes a purchase with this transaction id; delivered on the next `Update()`.
    void Complete(const std::string& transactionId, const std::string& productId);
    /// Closes an open checkout without a purchase; false when none is open.
    bool Cancel();
    /// Whether a manual checkout waits for `Complete` or `Cancel`.
    bool CheckoutOpen() const { return checkoutOpen_; }
    /// A transaction id never given before by this service (its counter is kept in the state file).
    std::string FreshTransactionId();
    /// The product of the last `Buy`, or empty.
    const std::string& LastProduct() const { return lastProduct_; }

    /// The game holds the purchase safely: it is not delivered again.
    void Acknowledge(const std::string& transactionId);
    /// Delivers again, on the next `Update()`, every purchase not yet acknowledged.
    void DeliverUnacknowledged();
    const std::vector<Purchase>& Unacknowledged() const { return unacknowledged_; }
    /// Keeps the purchases not yet acknowledged (and the transaction counter) in `path`; reads it now.
    void SetStateFile(const std::string& path);

    int buyRequests = 0;  ///< calls of `Buy`

    std::function<void(const std::string& productId)> onPurchaseComplete;  ///< the purchase went through
    /// The purchase went through (again, until acknowledged), with its transaction id.
    std::function<void(const Purchase& purchase)> onPurchaseDelivered;
    /// The purchase did not go through; nothing was charged.
    std::function<void(const std::string& productId, const std::string& reason)> onPurchaseFailed;

  private:
    struct Pending {
        std::uint64_t dueUpdate;
        std::string productId;
        bool failed;
        std::string reason;
        std::string transactionId;
    };

    void Save() const;

    bool failing_ = false;
    bool manual_ = false;
    bool checkoutOpen_ = false;
    std::string failReason_ = kDefaultFailReason;
    std::string lastProduct_;
    std::string statePath_;
    std::uint64_t nextTransaction_ = 1;
    std::uint64_t updates_ = 0;
    std::vector<Pending> pending_;
    std::vector<Purchase> unacknowledged_;
};

}  // namespace plat
