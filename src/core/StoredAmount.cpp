/*
 * Reads a saved int and, when it is negative, logs the old value before overwriting it with 0 in
 * the store.
 */
#include "core/StoredAmount.h"

#include "core/Services.h"

namespace farm {

int StoredAmount::Read(const eng::Component& owner, const std::string& key) {
    auto& store = Store(owner);
    const int stored = store.GetInt(key);
    if (stored >= 0)
        return stored;
    Log(owner, "saved " + key + " is " + std::to_string(stored) + "; read and stored as 0");
    store.SetInt(key, 0);
    return 0;
}

}  // namespace farm
