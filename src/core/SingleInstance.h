#pragma once

#include "engine/Engine.h"
#include "engine/Ref.h"

namespace farm {

/// The managers' registration: the first live instance takes the static reference; a newcomer while
/// another one lives destroys its own scene object. Returns whether self was kept.
template <class T>
bool RegisterSingleInstance(T* self, eng::Ref<T>& ins) {
    if (ins && ins.get() != self) {
        self->GetEngine().Destroy(&self->Object());
        return false;
    }
    ins = self->RefTo(self);
    return true;
}

}  // namespace farm
