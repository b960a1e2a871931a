#include "core/ManagerData.h"

#include "core/SingleInstance.h"

namespace farm {

eng::Ref<ManagerData> ManagerData::ins;

void ManagerData::Register() {
    // The host loads and checks the catalogs before any scene exists, so they are always here.
    data_ = GetEngine().Service<Catalogs>();
    RegisterSingleInstance(this, ins);
}

}  // namespace farm
