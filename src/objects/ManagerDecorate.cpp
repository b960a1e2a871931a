/*
 * Connects decorations to the object registry by supplying their templates, catalog size and one
 * extra save key, while the base does the creating, restoring and removing.
 */
#include "objects/ManagerDecorate.h"

#include "core/ManagerData.h"
#include "core/SaveKeys.h"
#include "core/SingleInstance.h"

namespace farm {

eng::Ref<ManagerDecorate> ManagerDecorate::ins;

void ManagerDecorate::Register() {
    RegisterSingleInstance(this, ins);
}

void ManagerDecorate::RegisterCreeteDCR(int idDCR, eng::Vec2 target, eng::SceneObject* review) {
    // The preview is destroyed first, even when the kind or its template is then found unknown and
    // nothing is created.
    Create(idDCR, target, review);
}

RemovedObject ManagerDecorate::RegisterDeleteDCR(int idDCR, int idSeri, eng::SceneObject* object) {
    return Remove(idDCR, idSeri, object);
}

std::string ManagerDecorate::TemplateOf(int k) const {
    if (!ManagerData::ins || k < 0 || k >= CatalogSize())
        return "";
    const auto& r = ManagerData::ins->decorates().Data[static_cast<std::size_t>(k)];
    return r.decoratePrefabs;
}

int ManagerDecorate::CatalogSize() const {
    // A size of 0 before the catalog exists makes the base's KindKnown refuse every kind.
    return ManagerData::ins ? static_cast<int>(ManagerData::ins->decorates().Data.size()) : 0;
}

// A decoration's mirror.
void ManagerDecorate::AddOwnKeys(const plat::SaveStore&, int k, int s, std::vector<std::string>& keys) const {
    keys.push_back(SaveKeys::RotationTree(k, s));
}

}  // namespace farm
