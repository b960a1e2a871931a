#pragma once

#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/Vec2.h"
#include "objects/ObjectRegistry.h"

namespace farm {

/// The registry of placed decorations: serial numbers, freed serials, and the saved objects it re-creates.
class ManagerDecorate : public ObjectRegistry {
  public:
    static eng::Ref<ManagerDecorate> ins;

    /// Number of decoration kinds.
    static constexpr int numberDCR = 17;
    /// Serials issued so far, per kind.
    const std::vector<int>& numberDCRNow = issued_;
    /// Freed serials waiting for reuse, per kind.
    const std::vector<int>& numberDCRDel = freedCount_;
    /// Scene parent of each kind's decorations.
    std::vector<eng::Ref<eng::SceneObject>>& parentDRC = parents;

    ManagerDecorate() : ObjectRegistry("DCR", numberDCR) {}

    void Register() override;

    /// A bought decoration whose build wait has finished: creates it at target with a new serial.
    void RegisterCreeteDCR(int idDCR, eng::Vec2 target, eng::SceneObject* review);
    /// A decoration removed in clearing mode: deletes all its keys, frees its serial and destroys it.
    RemovedObject RegisterDeleteDCR(int idDCR, int idSeri, eng::SceneObject* object);

  protected:
    std::string TemplateOf(int k) const override;
    int CatalogSize() const override;
    void AddOwnKeys(const plat::SaveStore& store, int k, int s,
                    std::vector<std::string>& keys) const override;
};

}  // namespace farm
