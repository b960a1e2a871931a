#pragma once

namespace farm {

/// Product kinds: the first argument of the market's queries, and the build item's kind.
enum ProductKind : int {
    kKindField = 0,
    kKindPen = 1,
    kKindFood = 2,
    kKindTree = 3,
    kKindDecoration = 4,
    kKindSeed = 5,
};

}  // namespace farm
