#include "land/ManagerWild.h"

#include "core/SingleInstance.h"

namespace farm {

eng::Ref<ManagerWild> ManagerWild::ins;

void ManagerWild::Register() {
    if (RegisterSingleInstance(this, ins))
        LandUnlocks::ins = RefTo<LandUnlocks>(this);
}

void ManagerWild::CheckUnlock(int /*level*/) {}

}  // namespace farm
