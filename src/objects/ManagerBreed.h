#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/Vec2.h"

namespace farm {

/// The registry of placed pens: serial numbers, freed serials, and the saved objects it re-creates.
class ManagerBreed : public eng::Component {
public:
    static eng::Ref<ManagerBreed> ins;

    void Register() override;
    void Restore() override;

    /// A bought pen whose build wait has finished: creates it at target with a new serial.
    void RegisterCreeteBreed(int idBreed, eng::Vec2 target, eng::SceneObject* review);
    /// A pen removed in clearing mode (its own keys already deleted): frees its serial.
    void RegisterDeleteBreed(int idBreed, int idSeri, eng::SceneObject* object);
};

}  // namespace farm
