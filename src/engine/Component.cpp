/*
 * Passes a component's routine calls to the engine's scheduler, naming the component as owner so
 * that its routines can be stopped together.
 */
#include "engine/Component.h"

#include "engine/Engine.h"
#include "engine/RoutineScheduler.h"
#include "engine/SceneObject.h"

#include <utility>

namespace eng {

// object_ is null until the component is attached, so this must not be called from a constructor.
Engine& Component::GetEngine() const {
    return object_->GetEngine();
}

RoutineId Component::StartRoutine(Routine routine) {
    // A routine of a dead or inactive object would never be resumed legitimately: drop it.
    if (object_->IsDestroyed() || !object_->ActiveInHierarchy())
        return 0;
    Engine& e = GetEngine();
    return e.Routines().Start(*this, std::move(routine), e.GetTime());
}

void Component::StopRoutine(RoutineId id) {
    GetEngine().Routines().Stop(id);
}

void Component::StopRoutineIn(RoutineId& slot) {
    if (slot)
        StopRoutine(slot);
    slot = 0;
}

void Component::RestartRoutineIn(RoutineId& slot, Routine routine) {
    // The slot already reads 0 while the new routine runs to its first wait, and stays 0 if
    // StartRoutine refuses it.
    StopRoutineIn(slot);
    slot = StartRoutine(std::move(routine));
}

void Component::StopAllRoutines() {
    GetEngine().Routines().StopAll(*this);
}

bool Component::IsRoutineRunning(RoutineId id) const {
    return GetEngine().Routines().IsRunning(id);
}

}  // namespace eng
