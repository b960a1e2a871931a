#pragma once

#include "platform/SaveFormat.h"

namespace farm {

/// The saved game's format: its version key and the ordered steps that bring an older save up to date.
/// A change to what the keys mean appends one step here (docs/save-format.md, "Format version").
class SaveMigrations {
  public:
    /// The format this build reads and writes.
    static plat::SaveFormat Format();
};

}  // namespace farm
