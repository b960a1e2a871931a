/*
 * Passes a fill and a text to two optional parts; the finite test comes first because std::clamp
 * would let NaN through.
 */
#include "tools/ManagerClock.h"

#include <algorithm>
#include <cmath>

namespace farm {

void ManagerClock::Show(float fill, const std::string& text) {
    if (fillTime)
        fillTime->fillAmount = std::isfinite(fill) ? std::clamp(fill, 0.f, 1.f) : 1.f;
    if (timeLive)
        timeLive->text = text;
}

float ManagerClock::Fill() const {
    return fillTime ? fillTime->fillAmount : 1.f;
}

std::string ManagerClock::Text() const {
    return timeLive ? timeLive->text : std::string();
}

}  // namespace farm
