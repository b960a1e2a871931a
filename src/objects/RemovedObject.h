#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace farm {

/// One saved key as it was stored, with its type.
struct SavedValue {
    std::string key;
    std::variant<int, float, std::string> value;
};

/// What a registry deleted when it removed a placed object: enough to put the object back as it was.
struct RemovedObject {
    /// Key family of the registry that removed it: "Field", "Tree", "Breed" or "DCR".
    std::string family;
    int kind = -1;
    int serial = -1;
    /// Which removal of its registry this was (0: a kind it does not have; cannot be put back). A put-back
    /// needs the serial untouched since exactly this removal.
    std::uint64_t removal = 0;
    /// Every key the object had, in the registry's key order; absent keys are not listed.
    std::vector<SavedValue> keys;

    /// The saved value under key, or none.
    const SavedValue* Find(const std::string& key) const {
        for (const SavedValue& v : keys)
            if (v.key == key)
                return &v;
        return nullptr;
    }
};

}  // namespace farm
