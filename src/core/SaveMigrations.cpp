#include "core/SaveMigrations.h"

#include "core/SaveKeys.h"

namespace farm {

plat::SaveFormat SaveMigrations::Format() {
    // In order: the first step turns version 1 into 2, the next 2 into 3. Append only: saves of every
    // older version pass through all the steps after theirs.
    return plat::SaveFormat(SaveKeys::SaveFormatVersion(), {});
}

}  // namespace farm
