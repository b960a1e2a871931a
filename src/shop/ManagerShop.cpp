#include "shop/ManagerShop.h"

#include "core/SingleInstance.h"

namespace farm {

eng::Ref<ManagerShop> ManagerShop::ins;

void ManagerShop::Register() { RegisterSingleInstance(this, ins); }

void ManagerShop::CheckUnLock(int /*level*/) {}

}  // namespace farm
