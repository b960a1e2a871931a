/*
 * Works out the rect an image covers, shrinking or growing it to the art's aspect.
 */
#include "engine/UIImage.h"

#include <algorithm>

#include "engine/UIRect.h"

namespace eng {

RectF UIImage::DrawRect(Vec2 naturalSize) const {
    RectF r = UIRect::RectOf(Object());
    if (!preserveAspect || naturalSize.x <= 0.f || naturalSize.y <= 0.f || r.w <= 0.f || r.h <= 0.f)
        return r;
    // Art of 200 × 100 in a 100 × 100 rect gives 0.5, so 100 × 50, placed 25 down.
    const float k = std::min(r.w / naturalSize.x, r.h / naturalSize.y);
    const float w = naturalSize.x * k;
    const float h = naturalSize.y * k;
    return {r.x + (r.w - w) * 0.5f, r.y + (r.h - h) * 0.5f, w, h};
}

}  // namespace eng
