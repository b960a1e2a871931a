#include "app/CameraSceneBuilder.h"

#include "camera/MainCamera.h"
#include "camera/MapGrid.h"
#include "camera/Maps.h"
#include "engine/Camera.h"
#include "engine/SpriteRenderer.h"

namespace farm {

namespace {

void BuildCamera(eng::Engine& engine, const SceneLayout& layout, const SceneLayout& own) {
    const auto cam = layout.At("camera");
    eng::SceneObject* o = engine.NewObject("Main Camera");
    const eng::Vec2 p = SceneLayout::Vec(cam.At("position"));
    o->SetPosition({p.x, p.y, 0.f});
    auto* camera = o->AddComponent<eng::Camera>();
    camera->orthographicSize = cam.Float("size");
    const auto bg = cam.At("background");
    camera->background = {bg.At(std::size_t{0}).Float(), bg.At(std::size_t{1}).Float(),
                          bg.At(std::size_t{2}).Float(), 1.f};
    engine.SetMainCamera(camera);
    auto* mc = o->AddComponent<MainCamera>();
    mc->mcam = camera->RefTo(camera);
    mc->minZoom = cam.Float("minZoom");
    mc->maxZoom = cam.Float("maxZoom");
    if (mc->minZoom <= 0.f || mc->maxZoom < mc->minZoom)
        cam.At("maxZoom").Fail("needs 0 < minZoom <= maxZoom");
    const auto gestures = own.Root();
    mc->speedScreen = gestures.Float("speedScreen");
    mc->wheelZoomFactor = gestures.Float("wheelZoomFactor");
    mc->keyPanSpeed = gestures.Float("keyPanSpeed");
    eng::Ref<eng::SceneObject>* slots[] = {&mc->mocLeft, &mc->mocRight, &mc->mocUp, &mc->mocDown};
    int i = 0;
    for (const char* side : {"left", "right", "top", "bottom"}) {
        eng::SceneObject* marker = engine.NewObject(std::string("Bound_") + side);
        const eng::Vec2 at = layout.Vec("cameraBounds", side);
        marker->SetPosition({at.x, at.y, 0.f});
        *slots[i++] = marker->MakeRef();
    }
}

MapGrid* BuildMap(eng::Engine& engine, const SceneLayout& layout, const SceneLayout& own) {
    const auto map = layout.At("map");
    eng::SceneObject* root = engine.NewObject("Map");
    auto* grid = root->AddComponent<MapGrid>();
    // The cells lie under everything: presses that hit nothing else come to this one component.
    root->AddComponent<Maps>()->tapDistance = own.Root().Float("mapTapDistance");
    grid->columns = map.At("columns").IntInRange(1, 200);
    grid->rows = map.At("rows").IntInRange(1, 200);
    grid->cellWidth = map.Float("cellWidth");
    grid->cellHeight = map.Float("cellHeight");
    grid->center = SceneLayout::Vec(map.At("center"));
    std::vector<std::string> sprites;
    for (const auto& s : map.Array("sprites")) sprites.push_back(s.String());
    if (sprites.empty())
        map.At("sprites").Fail("needs at least one sprite");
    const std::string edge = map.String("edgeSprite");
    for (int r = 0; r < grid->rows; ++r) {
        for (int c = 0; c < grid->columns; ++c) {
            eng::SceneObject* cell = engine.NewObject("Cell", root);
            cell->tag = "Maps";
            const eng::Vec2 at = grid->CellCenter({c, r});
            cell->SetPosition({at.x, at.y, 0.f});
            auto* sr = cell->AddComponent<eng::SpriteRenderer>();
            const bool front = c == grid->columns - 1 || r == grid->rows - 1;
            // A fixed scatter of the grass variants, so the same map looks the same every time.
            const unsigned hash =
                (static_cast<unsigned>(c) * 73856093u) ^ (static_cast<unsigned>(r) * 19349663u);
            sr->sprite = front ? edge
                               : sprites[sprites.size() < 2 || (hash >> 3) % 7 < 5
                                             ? 0
                                             : 1 + (hash >> 7) % (sprites.size() - 1)];
            sr->sortingLayer = "Ground";
            sr->order = c + r;
        }
    }
    return grid;
}

}  // namespace

void CameraSceneBuilder::RegisterTemplates(eng::Engine&, const SceneLayout&) {}

MapGrid* CameraSceneBuilder::Build(eng::Engine& engine, const SceneLayout& layout) {
    const SceneLayout own = SceneLayout::Load(layout.Directory() + "/camera.json");
    BuildCamera(engine, layout, own);
    return BuildMap(engine, layout, own);
}

}  // namespace farm
