#include "camera/MainCamera.h"

#include "core/SingleInstance.h"

namespace farm {

eng::Ref<MainCamera> MainCamera::instance;

void MainCamera::Register() { RegisterSingleInstance(this, instance); }

}  // namespace farm
