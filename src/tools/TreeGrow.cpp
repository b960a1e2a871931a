/*
 * Plays a particle burst, ordered by the object's height in the scene, then destroys the object
 * after timeDestroy seconds.
 */
#include "tools/TreeGrow.h"

#include "core/OrderPro.h"
#include "engine/Engine.h"

namespace farm {

void TreeGrow::Restore() {
    if (PTCRenderer) {
        PTCRenderer->order = BaseOrder(Object().Position().y);
        PTCRenderer->Play();
    }
    StartRoutine(DestroyLater());
}

eng::Routine TreeGrow::DestroyLater() {
    co_await eng::WaitSeconds{timeDestroy};
    GetEngine().Destroy(&Object());
}

}  // namespace farm
