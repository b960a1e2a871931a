#pragma once

#include <string>

#include "app/SceneLayout.h"
#include "engine/Engine.h"

namespace farm {

/// The objects part of the farm scene: its templates and its scene objects.
class ObjectsSceneBuilder {
  public:
    static void RegisterTemplates(eng::Engine& engine, const SceneLayout& layout);
    static void Build(eng::Engine& engine, const SceneLayout& layout);
    /// The kind name in a pen's art ("chicken" for the template "Pen_chicken").
    static std::string PenArtName(const std::string& penTemplate);
    /// The sprite of an animal: its catalog icon, or the icon of our own ("<icon>_icon") while the
    /// catalog's art does not exist.
    static std::string AnimalSprite(const SceneLayout& layout, const std::string& icon);
};

}  // namespace farm
