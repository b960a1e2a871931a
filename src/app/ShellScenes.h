#pragma once

#include "app/SceneLayout.h"
#include "engine/Engine.h"

namespace farm {

/// The loading and home scenes, and the shell's part of the farm scene (home button, exit dialog).
/// Their numbers live in assets/scenes/shell.json.
class ShellScenes {
  public:
    static constexpr const char* kLoading = "Loading";
    static constexpr const char* kHome = "Home";

    static SceneLayout LoadLayout(const SceneLayout& farmLayout);
    static void BuildLoading(eng::Engine& engine, const SceneLayout& shell);
    static void BuildHome(eng::Engine& engine, const SceneLayout& shell);
    /// Adds the home button, the start sound and the exit dialog to the farm scene.
    static void BuildFarmShell(eng::Engine& engine, const SceneLayout& shell);
    /// The labelled sample panels of the local advert and purchase stand-ins, once for the whole run.
    static void BuildStandIns(eng::Engine& engine, const SceneLayout& shell, bool sampleAdverts);
};

}  // namespace farm
