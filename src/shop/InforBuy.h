#pragma once

#include "core/ProductKind.h"

namespace farm {

/// The build item: what a tap on a map cell places as a preview.
struct InforBuy {
    int idKind = 0;            ///< product kind
    int idIdentification = 0;  ///< catalog index
    int coin = 0;              ///< price
    int timeBuild = 0;         ///< build seconds
};

}  // namespace farm
