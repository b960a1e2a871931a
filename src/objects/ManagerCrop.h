#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/Vec2.h"

namespace farm {

/// The registry of placed crops: serial numbers, freed serials, and the saved objects it re-creates.
class ManagerCrop : public eng::Component {
public:
    static eng::Ref<ManagerCrop> ins;

    void Register() override;
    void Restore() override;

    /// A bought crop whose build wait has finished: creates it at target with a new serial.
    void RegisterCreateField(int idField, eng::Vec2 target, eng::SceneObject* review);
    /// A crop removed in clearing mode (its own keys already deleted): frees its serial.
    void RegisterDeleteField(int idField, int idSeri, eng::SceneObject* object);
};

}  // namespace farm
