/*
 * Stores named flags and tells the listener about changes.
 */
#include "engine/Animator.h"

namespace eng {

void Animator::SetBool(const std::string& name, bool value) {
    bool& slot = bools_[name];
    if (slot == value)
        return;
    // Stored before the call, so a listener reading the parameter gets the new value.
    slot = value;
    if (onChanged)
        onChanged(name, value);
}

bool Animator::GetBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

}  // namespace eng
