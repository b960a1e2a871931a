#pragma once

#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/Vec2.h"
#include "objects/ObjectRegistry.h"

namespace farm {

/// The registry of placed pens: serial numbers, freed serials, and the saved objects it re-creates.
class ManagerBreed : public ObjectRegistry {
  public:
    static eng::Ref<ManagerBreed> ins;

    /// Number of pen kinds.
    static constexpr int numberBreed = 9;
    /// Animal places whose keys a pen owns at most; the catalog's pens hold 1 to 10 animals.
    static constexpr int maxPlaces = 10;
    /// Serials issued so far, per kind.
    const std::vector<int>& numberBreedNow = issued_;
    /// Freed serials waiting for reuse, per kind.
    const std::vector<int>& numberBreedDel = freedCount_;
    /// Scene parent of each kind's pens.
    std::vector<eng::Ref<eng::SceneObject>>& parentBreed = parents;

    ManagerBreed() : ObjectRegistry("Breed", numberBreed) { logsReuse_ = true; }

    void Register() override;

    /// A bought pen whose build wait has finished: creates it at target with a new serial.
    void RegisterCreeteBreed(int idBreed, eng::Vec2 target, eng::SceneObject* review);
    /// A pen removed in clearing mode: deletes all its keys, frees its serial and destroys it.
    RemovedObject RegisterDeleteBreed(int idBreed, int idSeri, eng::SceneObject* object);

  protected:
    std::string TemplateOf(int k) const override;
    int CatalogSize() const override;
    void AddOwnKeys(const plat::SaveStore& store, int k, int s,
                    std::vector<std::string>& keys) const override;
    eng::SceneObject* SerialHolder(eng::SceneObject& copy) const override;
};

}  // namespace farm
