#pragma once

#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/Vec2.h"
#include "objects/ObjectRegistry.h"

namespace farm {

/// The registry of placed trees: serial numbers, freed serials, and the saved objects it re-creates.
class ManagerTree : public ObjectRegistry {
  public:
    static eng::Ref<ManagerTree> ins;

    /// Number of tree kinds.
    static constexpr int numberTree = 11;
    /// Serials issued so far, per kind.
    const std::vector<int>& numberTreeNow = issued_;
    /// Freed serials waiting for reuse, per kind.
    const std::vector<int>& numberTreeDel = freedCount_;
    /// Scene parent of each kind's trees.
    std::vector<eng::Ref<eng::SceneObject>>& parentTree = parents;

    ManagerTree() : ObjectRegistry("Tree", numberTree) {}

    void Register() override;

    /// A bought tree whose build wait has finished: creates it at target with a new serial.
    void RegisterCreeteTree(int idTree, eng::Vec2 target, eng::SceneObject* review);
    /// A tree removed in clearing mode: deletes all its keys, frees its serial and destroys it.
    RemovedObject RegisterDeleteTree(int idTree, int idSeri, eng::SceneObject* object);

  protected:
    std::string TemplateOf(int k) const override;
    int CatalogSize() const override;
    void AddOwnKeys(const plat::SaveStore& store, int k, int s,
                    std::vector<std::string>& keys) const override;
};

}  // namespace farm
