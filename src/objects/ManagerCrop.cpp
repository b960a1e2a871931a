#include "objects/ManagerCrop.h"

#include "core/SingleInstance.h"

namespace farm {

eng::Ref<ManagerCrop> ManagerCrop::ins;

void ManagerCrop::Register() { RegisterSingleInstance(this, ins); }
void ManagerCrop::Restore() {}
void ManagerCrop::RegisterCreateField(int, eng::Vec2, eng::SceneObject*) {}
void ManagerCrop::RegisterDeleteField(int, int, eng::SceneObject*) {}

}  // namespace farm
