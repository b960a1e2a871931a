#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/Component.h"

namespace eng {

/// Named bool parameters that drive an object's animation; whoever animates listens to onChanged.
class Animator : public Component {
  public:
    /// Sets a parameter; onChanged runs only when the value actually changes (unset reads as false).
    void SetBool(const std::string& name, bool value);
    /// The parameter's value; false when never set.
    bool GetBool(const std::string& name) const;
    /// Called with the parameter name and its new value.
    std::function<void(const std::string&, bool)> onChanged;

  private:
    std::map<std::string, bool> bools_;
};

}  // namespace eng
