#pragma once

#include <string>

#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/SpriteRenderer.h"

namespace farm {

/// A popup icon dragged out as a copy (a seed, an animal): the icon turns invisible in its popup and a copy
/// of `templateName` with the icon's art appears at `at`. The copy, or none when the template is missing.
inline eng::SceneObject* LiftIconCopy(eng::Engine& engine, const std::string& templateName, eng::Vec3 at,
                                      eng::SpriteRenderer* icon) {
    if (icon)
        icon->color = {1.f, 1.f, 1.f, 0.f};
    eng::SceneObject* copy = engine.Instantiate(templateName, nullptr, at);
    if (copy && icon)
        if (auto* copySprite = copy->GetComponent<eng::SpriteRenderer>())
            copySprite->sprite = icon->sprite;
    return copy;
}

}  // namespace farm
