#include "objects/ManagerCrop.h"

#include "core/ManagerData.h"
#include "core/SingleInstance.h"

namespace farm {

eng::Ref<ManagerCrop> ManagerCrop::ins;

void ManagerCrop::Register() {
    RegisterSingleInstance(this, ins);
}

void ManagerCrop::RegisterCreateField(int idField, eng::Vec2 target, eng::SceneObject* review) {
    Create(idField, target, review);
}

void ManagerCrop::RegisterDeleteField(int idField, int idSeri, eng::SceneObject* object) {
    Delete(idField, idSeri, object);
}

std::string ManagerCrop::TemplateOf(int k) const {
    if (!ManagerData::ins || k < 0 || k >= CatalogSize())
        return "";
    const auto& r = ManagerData::ins->fields().Data[static_cast<std::size_t>(k)];
    return r.fieldPrefab;
}

int ManagerCrop::CatalogSize() const {
    return ManagerData::ins ? static_cast<int>(ManagerData::ins->fields().Data.size()) : 0;
}

}  // namespace farm
