#pragma once

namespace farm {

/// Product kinds: the first argument of the market's queries.
enum ProductKind : int { kKindField = 0, kKindPen = 1, kKindFood = 2, kKindTree = 3, kKindDecoration = 4, kKindSeed = 5 };

/// The build item: what a tap on a map cell places as a preview.
struct InforBuy {
    int idKind = 0;            ///< product kind
    int idIdentification = 0;  ///< catalog index
    int coin = 0;              ///< price
    int timeBuild = 0;         ///< build seconds
};

}  // namespace farm
