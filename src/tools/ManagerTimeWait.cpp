/*
 * Drives one optional wait bar; NaN is caught before std::clamp, which would pass it on.
 */
#include "tools/ManagerTimeWait.h"

#include <algorithm>
#include <cmath>

namespace farm {

void ManagerTimeWait::SetFill(float amount) {
    if (content)
        content->fillAmount = std::isfinite(amount) ? std::clamp(amount, 0.f, 1.f) : 1.f;
}

float ManagerTimeWait::Fill() const {
    return content ? content->fillAmount : 0.f;
}

}  // namespace farm
