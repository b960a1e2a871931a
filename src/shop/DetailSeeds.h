#pragma once

#include <string>

#include "engine/Ref.h"
#include "engine/SpriteRenderer.h"

namespace farm {

/// One seed entry, sold by the seed tool; its index is the seed catalog index.
struct DetailSeeds {
    std::string Name;                      ///< label of the entry in the scene data; not shown
    int status = 0;                        ///< 0 locked, 1 unlocked
    eng::Ref<eng::SpriteRenderer> IconSR;  ///< the seed's icon in the seed tool, when bound
};

}  // namespace farm
