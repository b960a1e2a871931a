/*
 * Fills in the crop-specific parts of the object registry, a kind's template, the catalog size and
 * a field's extra save keys, and forwards creation and removal to the base, which calls back into
 * these overrides.
 */
#include "objects/ManagerCrop.h"

#include "core/ManagerData.h"
#include "core/SaveKeys.h"
#include "core/SingleInstance.h"

namespace farm {

eng::Ref<ManagerCrop> ManagerCrop::ins;

void ManagerCrop::Register() {
    RegisterSingleInstance(this, ins);
}

void ManagerCrop::RegisterCreateField(int idField, eng::Vec2 target, eng::SceneObject* review) {
    Create(idField, target, review);
}

RemovedObject ManagerCrop::RegisterDeleteField(int idField, int idSeri, eng::SceneObject* object) {
    return Remove(idField, idSeri, object);
}

std::string ManagerCrop::TemplateOf(int k) const {
    // An empty name makes the base log and create nothing. The range test also protects the cast
    // below, where -1 would turn into a huge index.
    if (!ManagerData::ins || k < 0 || k >= CatalogSize())
        return "";
    const auto& r = ManagerData::ins->fields().Data[static_cast<std::size_t>(k)];
    return r.fieldPrefab;
}

int ManagerCrop::CatalogSize() const {
    return ManagerData::ins ? static_cast<int>(ManagerData::ins->fields().Data.size()) : 0;
}

// A field's seed and its growth countdown (seconds left, folded clock, epoch).
void ManagerCrop::AddOwnKeys(const plat::SaveStore&, int k, int s, std::vector<std::string>& keys) const {
    // Remove records and deletes the keys listed here, so one left out would remain in the save
    // when the serial is reused.
    keys.push_back(SaveKeys::IdSeedField(k, s));
    keys.push_back(SaveKeys::TimeLiveField(k, s));
    keys.push_back(SaveKeys::TimeLastField(k, s));
    keys.push_back(SaveKeys::EpochOf(SaveKeys::TimeLastField(k, s)));
}

}  // namespace farm
