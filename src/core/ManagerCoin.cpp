#include "core/ManagerCoin.h"

#include <algorithm>
#include <cstdint>

#include "core/SaveKeys.h"
#include "core/Services.h"
#include "core/SingleInstance.h"
#include "core/StoredAmount.h"

namespace farm {

eng::Ref<ManagerCoin> ManagerCoin::ins;

namespace {
constexpr int kStartingCoins = 200;

// A damaged store may hold any value; the sum must not overflow.
int ClampedSum(int a, long long b) {
    const long long sum = static_cast<long long>(a) + b;
    return static_cast<int>(std::clamp<long long>(sum, INT32_MIN, INT32_MAX));
}
}  // namespace

void ManagerCoin::Register() {
    RegisterSingleInstance(this, ins);
}

void ManagerCoin::Restore() {
    // Spending checks first, so only a damaged save holds a negative balance.
    StoredAmount::Read(*this, SaveKeys::Coin());
    Show();
}

int ManagerCoin::coin() const {
    auto& store = Store(*this);
    if (!store.HasKey(SaveKeys::Coin()))
        store.SetInt(SaveKeys::Coin(), kStartingCoins);
    return store.GetInt(SaveKeys::Coin());
}

void ManagerCoin::set_coin(int value) {
    Store(*this).SetInt(SaveKeys::Coin(), value);
}

void ManagerCoin::ReceiveCoin(int value) {
    set_coin(ClampedSum(coin(), value));
    Show();
}

void ManagerCoin::MinusCoin(int value) {
    set_coin(ClampedSum(coin(), -static_cast<long long>(value)));
    Show();
}

void ManagerCoin::Show() {
    if (coinText)
        coinText->text = std::to_string(coin());
}

}  // namespace farm
