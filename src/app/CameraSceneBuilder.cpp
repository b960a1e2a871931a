#include "app/CameraSceneBuilder.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "camera/MainCamera.h"
#include "camera/MapGrid.h"
#include "camera/Maps.h"
#include "engine/Camera.h"
#include "engine/SpriteComposite.h"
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

// A well-mixed hash of a cell (a plain product xor left runs along the screen's columns).
unsigned CellHash(int c, int r) {
    unsigned h = static_cast<unsigned>(c) * 0x9E3779B1u + static_cast<unsigned>(r) * 0x85EBCA77u;
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    return h;
}

/// The ground (the map's cells, the water) never moves: it draws as composed blocks of this many cells a
/// side, each block's tiles blended in their old draw order (by column plus row, then as they were made).
/// A block sorts at its first cell's order, so neighbouring blocks overlap as their tiles did.
constexpr int kGroundBlock = 2;

struct GroundTile {
    int c, r;
    std::string sprite;
    bool mirrored;
};

int BlockOf(int v) {
    return v >= 0 ? v / kGroundBlock : -((-v + kGroundBlock - 1) / kGroundBlock);
}

/// One object named `name` a block, on the ground layer at `order` plus its first cell's column and row.
void BuildGroundBlocks(eng::Engine& engine, eng::SceneObject& root, const MapGrid& grid,
                       const std::vector<GroundTile>& tiles, const char* name, int order) {
    std::map<std::pair<int, int>, std::vector<const GroundTile*>> blocks;
    for (const GroundTile& t : tiles) blocks[{BlockOf(t.r), BlockOf(t.c)}].push_back(&t);
    for (auto& [key, inBlock] : blocks) {
        const int bc = key.second * kGroundBlock;
        const int br = key.first * kGroundBlock;
        std::stable_sort(inBlock.begin(), inBlock.end(),
                         [](const GroundTile* a, const GroundTile* b) { return a->c + a->r < b->c + b->r; });
        const eng::Vec2 origin = grid.CellCenter({bc, br});
        std::vector<eng::SpriteComposite::Part> parts;
        for (const GroundTile* t : inBlock)
            parts.push_back({t->sprite, grid.CellCenter({t->c, t->r}) - origin, t->mirrored});
        eng::SceneObject* o = engine.NewObject(name, &root);
        o->SetPosition({origin.x, origin.y, 0.f});
        auto* sr = o->AddComponent<eng::SpriteRenderer>();
        sr->sprite = eng::SpriteComposite::Define(std::move(parts));
        sr->sortingLayer = "Ground";
        sr->order = order + bc + br;
    }
}

// Water around the farm out to the camera's limits (and a margin past them for wide windows), below the
// map's cells; it is only drawn, so presses there still go to the map.
void BuildScenery(eng::Engine& engine, const SceneLayout& layout, const MapGrid& grid,
                  eng::SceneObject& root) {
    const auto scenery = layout.At("map").At("scenery");
    std::vector<std::string> sprites;
    for (const auto& s : scenery.Array("sprites")) sprites.push_back(s.String());
    if (sprites.empty())
        scenery.At("sprites").Fail("needs at least one sprite");
    const float margin = scenery.Float("margin");
    const float left = layout.Vec("cameraBounds", "left").x - margin;
    const float right = layout.Vec("cameraBounds", "right").x + margin;
    const float top = layout.Vec("cameraBounds", "top").y + margin;
    const float bottom = layout.Vec("cameraBounds", "bottom").y - margin;
    // Enough rings of cells around the map to reach every corner of that area.
    const int reach = static_cast<int>(std::ceil(std::max(right - left, top - bottom) / grid.cellHeight)) + 2;
    std::vector<GroundTile> water;
    for (int r = -reach; r < grid.rows + reach; ++r) {
        for (int c = -reach; c < grid.columns + reach; ++c) {
            if (c >= 0 && r >= 0 && c < grid.columns && r < grid.rows)
                continue;
            const eng::Vec2 at = grid.CellCenter({c, r});
            if (at.x < left - grid.cellWidth || at.x > right + grid.cellWidth ||
                at.y < bottom - grid.cellHeight || at.y > top + grid.cellHeight)
                continue;
            const unsigned hash = CellHash(c, r);
            water.push_back({c, r, sprites[hash % sprites.size()], ((hash >> 12) & 1u) != 0});
        }
    }
    BuildGroundBlocks(engine, root, grid, water, "Scenery", -10000);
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
    std::vector<GroundTile> cells;
    for (int r = 0; r < grid->rows; ++r)
        for (int c = 0; c < grid->columns; ++c) {
            // A fixed scatter of the grass variants, so the same map looks the same every time; half the
            // cells are mirrored so the tufts do not line up either.
            const bool front = c == grid->columns - 1 || r == grid->rows - 1;
            const unsigned hash = CellHash(c, r);
            cells.push_back(
                {c, r,
                 front ? edge
                       : sprites[sprites.size() < 2 || hash % 7 < 5 ? 0
                                                                    : 1 + (hash >> 8) % (sprites.size() - 1)],
                 !front && ((hash >> 16) & 1u)});
        }
    BuildGroundBlocks(engine, *root, *grid, cells, "Cells", 0);
    BuildScenery(engine, layout, *grid, *root);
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
