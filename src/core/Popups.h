#pragma once

#include "engine/Ref.h"

namespace farm {

/// The popups over the map as the camera and the map cells close them; the tool manager answers.
class Popups {
  public:
    /// The live tool manager, or none.
    inline static eng::Ref<Popups> ins;

    virtual ~Popups() = default;
    /// Closes every popup and clock.
    virtual void DisableTool() = 0;
};

/// Closes every popup when there is a tool manager.
inline void CloseAllPopups() {
    if (Popups::ins)
        Popups::ins->DisableTool();
}

}  // namespace farm
