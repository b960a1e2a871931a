#include "objects/ManagerDecorate.h"

#include "core/SingleInstance.h"

namespace farm {

eng::Ref<ManagerDecorate> ManagerDecorate::ins;

void ManagerDecorate::Register() { RegisterSingleInstance(this, ins); }
void ManagerDecorate::Restore() {}
void ManagerDecorate::RegisterCreeteDCR(int, eng::Vec2, eng::SceneObject*) {}
void ManagerDecorate::RegisterDeleteDCR(int, int, eng::SceneObject*) {}

}  // namespace farm
