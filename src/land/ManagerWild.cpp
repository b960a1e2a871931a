#include "land/ManagerWild.h"

#include "core/SingleInstance.h"

namespace farm {

eng::Ref<ManagerWild> ManagerWild::ins;

void ManagerWild::Register() { RegisterSingleInstance(this, ins); }

void ManagerWild::CheckUnlock(int /*level*/) {}

}  // namespace farm
