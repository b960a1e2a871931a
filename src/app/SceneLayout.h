#pragma once

#include <string>

#include "core/DataFile.h"
#include "engine/Vec2.h"

namespace farm {

/// Where a UI element hangs, read from the scene layout file.
struct UiRectSpec {
    eng::Vec2 anchor;
    eng::Vec2 pivot;
    eng::Vec2 position;
    eng::Vec2 size;
};

/// The farm scene's layout data (assets/scenes/game.json): map, camera, house, clouds, flights and UI.
/// Every read names the file and the entry when the data is wrong.
class SceneLayout {
  public:
    static SceneLayout Load(const std::string& path);

    DataFile::Node Root() const { return file_.Root(); }
    DataFile::Node At(const std::string& section) const { return file_.Root().At(section); }
    /// A two-element array as a vector.
    static eng::Vec2 Vec(const DataFile::Node& node);
    eng::Vec2 Vec(const std::string& section, const std::string& key) const {
        return Vec(At(section).At(key));
    }
    UiRectSpec Ui(const std::string& name) const;
    /// The folder the layout file lives in, where the other parts of the scene keep their own layout files.
    const std::string& Directory() const { return directory_; }

  private:
    SceneLayout(DataFile file, std::string directory)
        : file_(std::move(file)), directory_(std::move(directory)) {}
    DataFile file_;
    std::string directory_;
};

}  // namespace farm
