#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/Vec2.h"

namespace farm {

/// The registry of placed trees: serial numbers, freed serials, and the saved objects it re-creates.
class ManagerTree : public eng::Component {
public:
    static eng::Ref<ManagerTree> ins;

    void Register() override;
    void Restore() override;

    /// A bought tree whose build wait has finished: creates it at target with a new serial.
    void RegisterCreeteTree(int idTree, eng::Vec2 target, eng::SceneObject* review);
    /// A tree removed in clearing mode (its own keys already deleted): frees its serial.
    void RegisterDeleteTree(int idTree, int idSeri, eng::SceneObject* object);
};

}  // namespace farm
