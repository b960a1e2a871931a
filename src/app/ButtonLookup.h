#pragma once

#include <string>

namespace eng {
class Engine;
class SceneObject;
}  // namespace eng

namespace farm {

/// Finds the one visible UI control a play script names: NAME, or PANEL/NAME where PANEL is the name of
/// any object above the control (for controls that share a name). ARG picks `NAME#ARG`.
class ButtonLookup {
  public:
    struct Result {
        const eng::SceneObject* button = nullptr;
        /// Why nothing was found: no such control, or more than one (each listed with its panels).
        std::string error;
    };
    static Result Find(const eng::Engine& engine, const std::string& qualified, const std::string& arg);
};

}  // namespace farm
