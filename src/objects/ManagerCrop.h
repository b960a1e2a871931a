#pragma once

#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/Vec2.h"
#include "objects/ObjectRegistry.h"

namespace farm {

/// The registry of placed crop fields: serial numbers, freed serials, and the saved objects it re-creates.
class ManagerCrop : public ObjectRegistry {
  public:
    static eng::Ref<ManagerCrop> ins;

    /// Number of crop field kinds.
    static constexpr int numberField = 1;
    /// Serials issued so far, per kind.
    const std::vector<int>& numberFieldNow = issued_;
    /// Freed serials waiting for reuse, per kind.
    const std::vector<int>& numberFieldDel = freedCount_;

    ManagerCrop() : ObjectRegistry("Field", numberField) {}

    void Register() override;

    /// A bought crop field whose build wait has finished: creates it at target with a new serial.
    void RegisterCreateField(int idField, eng::Vec2 target, eng::SceneObject* review);
    /// A crop field removed in clearing mode: deletes all its keys, frees its serial and destroys it.
    RemovedObject RegisterDeleteField(int idField, int idSeri, eng::SceneObject* object);

  protected:
    std::string TemplateOf(int k) const override;
    int CatalogSize() const override;
    void AddOwnKeys(const plat::SaveStore& store, int k, int s,
                    std::vector<std::string>& keys) const override;
};

}  // namespace farm
