#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace plat {

/// The in-app purchase service on a desktop: nothing is charged, but a purchase completes (or fails)
/// later, on the next `Update()`, as a store's would, never inside `Buy`.
class PurchaseService {
  public:
    /// Reason given for every purchase while failing.
    static constexpr const char* kDefaultFailReason = "Purchasing unavailable";

    /// Starts buying `productId`; the outcome arrives on the next `Update()`.
    void Buy(const std::string& productId);
    /// Delivers the outcomes that have become due, in the order the purchases were made.
    void Update();

    /// Makes later purchases fail with `reason`, or succeed again when `failing` is false.
    void SetFailing(bool failing, const std::string& reason = kDefaultFailReason);
    /// Whether purchases currently fail.
    bool IsFailing() const;

    int buyRequests = 0;  ///< calls of `Buy`

    std::function<void(const std::string& productId)> onPurchaseComplete;  ///< the purchase went through
    /// The purchase did not go through; nothing was charged.
    std::function<void(const std::string& productId, const std::string& reason)> onPurchaseFailed;

  private:
    struct Pending {
        std::uint64_t dueUpdate;
        std::string productId;
        bool failed;
        std::string reason;
    };

    bool failing_ = false;
    std::string failReason_ = kDefaultFailReason;
    std::uint64_t updates_ = 0;
    std::vector<Pending> pending_;
};

}  // namespace plat
