#pragma once

#include "engine/Component.h"

namespace farm {

/// The farm scene's own shell part: the start sound and the way back home.
class Game : public eng::Component {
  public:
    static constexpr const char* kHomeScene = "Home";

    void Restore() override;
    void ButtonHome();
};

}  // namespace farm
