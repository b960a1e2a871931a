#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/Vec2.h"

namespace farm {

/// The registry of placed decorations: serial numbers, freed serials, and the saved objects it re-creates.
class ManagerDecorate : public eng::Component {
public:
    static eng::Ref<ManagerDecorate> ins;

    void Register() override;
    void Restore() override;

    /// A bought decoration whose build wait has finished: creates it at target with a new serial.
    void RegisterCreeteDCR(int idDCR, eng::Vec2 target, eng::SceneObject* review);
    /// A decoration removed in clearing mode (its own keys already deleted): frees its serial.
    void RegisterDeleteDCR(int idDCR, int idSeri, eng::SceneObject* object);
};

}  // namespace farm
