#include "tools/ManagerFoods.h"

#include "core/SingleInstance.h"

namespace farm {

eng::Ref<ManagerFoods> ManagerFoods::ins;

void ManagerFoods::Register() { RegisterSingleInstance(this, ins); }
void ManagerFoods::Restore() {}
void ManagerFoods::RecieveFoods(int, int) {}
void ManagerFoods::MinusFoods(int, int) {}
bool ManagerFoods::CheckNumberFoods(int, int) const { return false; }
int ManagerFoods::NumberFood(int) const { return 0; }

}  // namespace farm
