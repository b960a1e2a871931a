#pragma once

#include <array>

namespace farm {

/// What the growth clock shows now.
struct DetailClock {
    int Stype = 0;      ///< 0 crop field, 1 animal, 2 fruit tree
    int Product = 0;    ///< animal clock: pen kind
    int IdProduct = 0;  ///< animal clock: pen serial; tree clock: tree kind
    int IdShow = 0;     ///< serial of the field, animal or tree shown
    bool CheckShow = false;
    std::array<bool, 4> CheckStype{};
};

}  // namespace farm
