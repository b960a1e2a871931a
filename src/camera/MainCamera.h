#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

namespace farm {

/// The map camera's controller. The lock flag stops every camera gesture while something else owns the
/// pointer (a move, a drag, a modal panel); it is a plain bool, so the last writer wins.
class MainCamera : public eng::Component {
public:
    static eng::Ref<MainCamera> instance;

    bool camLock = false;

    void Register() override;
    void lockCam() { camLock = true; }
    void unlockCam() { camLock = false; }
};

}  // namespace farm
