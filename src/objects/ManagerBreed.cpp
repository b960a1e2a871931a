#include "objects/ManagerBreed.h"

#include "core/ManagerData.h"
#include "core/SingleInstance.h"

namespace farm {

eng::Ref<ManagerBreed> ManagerBreed::ins;

void ManagerBreed::Register() {
    RegisterSingleInstance(this, ins);
}

void ManagerBreed::RegisterCreeteBreed(int idBreed, eng::Vec2 target, eng::SceneObject* review) {
    Create(idBreed, target, review);
}

void ManagerBreed::RegisterDeleteBreed(int idBreed, int idSeri, eng::SceneObject* object) {
    Delete(idBreed, idSeri, object);
}

std::string ManagerBreed::TemplateOf(int k) const {
    if (!ManagerData::ins || k < 0 || k >= CatalogSize())
        return "";
    const auto& r = ManagerData::ins->cages().Data[static_cast<std::size_t>(k)];
    return r.inforCage.cagePrefabs;
}

int ManagerBreed::CatalogSize() const {
    return ManagerData::ins ? static_cast<int>(ManagerData::ins->cages().Data.size()) : 0;
}

// A pen's component sits on the first child of its copy.
eng::SceneObject* ManagerBreed::SerialHolder(eng::SceneObject& copy) const {
    return copy.Child(0);
}

}  // namespace farm
