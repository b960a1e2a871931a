#pragma once

#include "core/CatalogRecords.h"
#include "engine/Component.h"
#include "engine/Ref.h"

namespace farm {

/// The six read-only catalogs (and the level tuning), loaded before the scene starts. Records are reached
/// by kind index only.
class ManagerData : public eng::Component {
  public:
    static eng::Ref<ManagerData> ins;

    const Seeds& seeds() const { return data_->seeds; }
    const Fields& fields() const { return data_->fields; }
    const Trees& trees() const { return data_->trees; }
    const Cages& cages() const { return data_->cages; }
    const Foods& foods() const { return data_->foods; }
    const Decorates& decorates() const { return data_->decorates; }
    const Progression& progression() const { return data_->progression; }

    void Register() override;

  private:
    const Catalogs* data_ = nullptr;
};

}  // namespace farm
