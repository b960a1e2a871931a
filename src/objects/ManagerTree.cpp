/*
 * Adapts the object registry to trees: the base issues serials and handles saved objects, and asks
 * these overrides for the template, catalog size and growth keys.
 */
#include "objects/ManagerTree.h"

#include "core/ManagerData.h"
#include "core/SaveKeys.h"
#include "core/SingleInstance.h"

namespace farm {

eng::Ref<ManagerTree> ManagerTree::ins;

void ManagerTree::Register() {
    RegisterSingleInstance(this, ins);
}

void ManagerTree::RegisterCreeteTree(int idTree, eng::Vec2 target, eng::SceneObject* review) {
    Create(idTree, target, review);
}

RemovedObject ManagerTree::RegisterDeleteTree(int idTree, int idSeri, eng::SceneObject* object) {
    // The returned record holds the deleted keys with their values. PutBack accepts it only until
    // the serial is reused or put back.
    return Remove(idTree, idSeri, object);
}

std::string ManagerTree::TemplateOf(int k) const {
    if (!ManagerData::ins || k < 0 || k >= CatalogSize())
        return "";
    const auto& r = ManagerData::ins->trees().Data[static_cast<std::size_t>(k)];
    return r.inforTrees.treePrefabs;
}

int ManagerTree::CatalogSize() const {
    return ManagerData::ins ? static_cast<int>(ManagerData::ins->trees().Data.size()) : 0;
}

// A tree's growth countdown (seconds left, folded clock, epoch).
void ManagerTree::AddOwnKeys(const plat::SaveStore&, int k, int s, std::vector<std::string>& keys) const {
    // The epoch key is derived from the TimeLastTree key, so both must be given the same kind and
    // serial.
    keys.push_back(SaveKeys::TimeLiveTree(k, s));
    keys.push_back(SaveKeys::TimeLastTree(k, s));
    keys.push_back(SaveKeys::EpochOf(SaveKeys::TimeLastTree(k, s)));
}

}  // namespace farm
