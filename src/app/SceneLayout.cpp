/*
 * Loads a layout file and turns its entries into vectors and UI rectangles, keeping the file's
 * folder for other layout files.
 */
#include "app/SceneLayout.h"

namespace farm {

SceneLayout SceneLayout::Load(const std::string& path) {
    const auto slash = path.find_last_of('/');
    // A path without a slash, such as "game.json", gets "." as its folder.
    return SceneLayout(DataFile::Load(path), slash == std::string::npos ? "." : path.substr(0, slash));
}

eng::Vec2 SceneLayout::Vec(const DataFile::Node& node) {
    if (node.Size() != 2)
        node.Fail("expected two numbers");
    return {node.At(std::size_t{0}).Float(), node.At(std::size_t{1}).Float()};
}

UiRectSpec SceneLayout::Ui(const std::string& name) const {
    const DataFile::Node n = At("ui").At(name);
    return {Vec(n.At("anchor")), Vec(n.At("pivot")), Vec(n.At("position")), Vec(n.At("size"))};
}

}  // namespace farm
