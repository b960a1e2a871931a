#include "objects/ManagerBreed.h"

#include "core/SingleInstance.h"

namespace farm {

eng::Ref<ManagerBreed> ManagerBreed::ins;

void ManagerBreed::Register() { RegisterSingleInstance(this, ins); }
void ManagerBreed::Restore() {}
void ManagerBreed::RegisterCreeteBreed(int, eng::Vec2, eng::SceneObject*) {}
void ManagerBreed::RegisterDeleteBreed(int, int, eng::SceneObject*) {}

}  // namespace farm
