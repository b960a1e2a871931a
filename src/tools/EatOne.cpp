/*
 * Shows a pop-up one draw step above the base order for its height on the map, then destroys its
 * whole object after timeDestroy seconds.
 */
#include "tools/EatOne.h"

#include "core/OrderPro.h"
#include "engine/Engine.h"

namespace farm {

void EatOne::Restore() {
    const int order = BaseOrder(Object().Position().y) + 1;
    for (auto& r : canvas)
        if (r)
            r->order = order;
    if (AmountText)
        AmountText->order = order;
    StartRoutine(DestroyLater());
}

eng::Routine EatOne::DestroyLater() {
    co_await eng::WaitSeconds{timeDestroy};
    GetEngine().Destroy(&Object());
}

}  // namespace farm
