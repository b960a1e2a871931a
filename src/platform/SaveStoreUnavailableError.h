#pragma once

#include <string>

#include "platform/SaveStoreError.h"

namespace plat {

/// Raised when the storage refuses the save at start, not the save itself: a full disk, a read-only file
/// or folder, another program holding it. The file is left exactly as it was and may well be intact, so
/// it must never be treated as damaged.
class SaveStoreUnavailableError : public SaveStoreError {
  public:
    using SaveStoreError::SaveStoreError;
};

}  // namespace plat
