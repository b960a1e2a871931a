#include "app/ToolsSceneBuilder.h"

#include <algorithm>
#include <string>

#include "core/CatalogRecords.h"
#include "engine/Collider.h"
#include "engine/SpriteRenderer.h"
#include "engine/WorldText.h"
#include "tools/ManagerClock.h"
#include "tools/ManagerFoods.h"
#include "tools/ManagerTimeWait.h"
#include "tools/ManagerTool.h"
#include "tools/ToolCrops.h"

namespace farm {

namespace {

// Art is drawn at 100 px per world unit.
constexpr float kUnitsPerPixel = 0.01f;
constexpr int kSeedIcons = 12;
constexpr float kIconPixels = 72.f;

SceneLayout ToolsLayout(const SceneLayout& layout) {
    return SceneLayout::Load(layout.Directory() + "/tools.json");
}

template <class T>
eng::Ref<T> RefOf(T* component) {
    return component ? component->RefTo(component) : eng::Ref<T>();
}

eng::SpriteRenderer* AddSprite(eng::SceneObject& o, const std::string& sprite, int order,
                               eng::FillMethod fill = eng::FillMethod::None) {
    auto* r = o.AddComponent<eng::SpriteRenderer>();
    r->sprite = sprite;
    r->sortingLayer = "Top";
    r->order = order;
    r->fillMethod = fill;
    return r;
}

void BuildClock(eng::Engine& engine, const DataFile::Node& node, ManagerTool& tool) {
    const int order = node.Int("order");
    const float scale = node.Float("scale");
    eng::SceneObject* clock = engine.NewObject("Clock");
    auto* manager = clock->AddComponent<ManagerClock>();
    eng::SceneObject* face = engine.NewObject("ClockFace", clock);
    face->SetLocalScale({scale, scale});
    AddSprite(*face, "clock_bg", order);
    eng::SceneObject* fill = engine.NewObject("fillTime", clock);
    fill->SetLocalScale({scale, scale});
    manager->fillTime = RefOf(AddSprite(*fill, "clock_fill", order + 1, eng::FillMethod::Radial360));
    eng::SceneObject* label = engine.NewObject("timeLive", clock);
    const eng::Vec2 offset = SceneLayout::Vec(node.At("textOffset"));
    label->SetLocalPosition({offset.x, offset.y, 0.f});
    auto* text = label->AddComponent<eng::WorldText>();
    text->height = node.Float("textHeight");
    text->bold = true;
    text->outlineColor = {0.36f, 0.22f, 0.08f, 1.f};
    text->outlineWidth = 0.025f;
    text->sortingLayer = "Top";
    text->order = order + 2;
    manager->timeLive = RefOf(text);
    clock->SetActive(false);
    tool.Clock = clock->MakeRef();
}

void BuildTimeMove(eng::Engine& engine, const DataFile::Node& node, ManagerTool& tool) {
    const int order = node.Int("order");
    const float scale = node.Float("scale");
    eng::SceneObject* indicator = engine.NewObject("TimeMove");
    indicator->SetLocalScale({scale, scale});
    AddSprite(*indicator, "indicator_bg", order);
    eng::SceneObject* fill = engine.NewObject("TimeMoveFill", indicator);
    auto* sprite = AddSprite(*fill, "indicator_fill", order + 1, eng::FillMethod::Radial360);
    sprite->fillAmount = 0.f;
    indicator->SetActive(false);
    tool.TimeMove = indicator->MakeRef();
    tool.timeMoveFill = RefOf(sprite);
}

void BuildSeedPopup(eng::Engine& engine, const DataFile::Node& node, ManagerTool& tool) {
    const int order = node.Int("order");
    const int columns = node.At("columns").IntAtLeast(1);
    const eng::Vec2 first = SceneLayout::Vec(node.At("firstIcon"));
    const eng::Vec2 spacing = SceneLayout::Vec(node.At("spacing"));
    const float iconScale = node.Float("iconScale");
    const eng::Vec2 lockOffset = SceneLayout::Vec(node.At("lockOffset"));
    const float lockScale = node.Float("lockScale");

    eng::SceneObject* popup = engine.NewObject("ToolCrop");
    AddSprite(*popup, "popup_tool", order);
    // The panel takes presses between the icons, so they do not reach the field or cell beneath.
    eng::Collider::AddBox(*popup, {420.f * kUnitsPerPixel, 170.f * kUnitsPerPixel}, {},
                          eng::ColliderRole::Press);

    const Catalogs* catalogs = engine.Service<Catalogs>();
    const int count =
        catalogs ? std::min(kSeedIcons, static_cast<int>(catalogs->seeds.Data.size())) : kSeedIcons;
    for (int i = 0; i < count; ++i) {
        eng::SceneObject* icon = engine.NewObject("ToolCrops#" + std::to_string(i), popup);
        icon->SetLocalPosition({first.x + spacing.x * static_cast<float>(i % columns),
                                first.y - spacing.y * static_cast<float>(i / columns), 0.f});
        icon->SetLocalScale({iconScale, iconScale});
        const std::string sprite =
            catalogs ? catalogs->seeds.Data[static_cast<std::size_t>(i)].inforSeeds.iconStore
                     : std::string("seed_wheat");
        auto* sr = AddSprite(*icon, sprite, order + 1);
        eng::Collider::AddBox(*icon, {kIconPixels * kUnitsPerPixel, kIconPixels * kUnitsPerPixel}, {},
                              eng::ColliderRole::Press);
        auto* seed = icon->AddComponent<ToolCrops>();
        seed->idSeed = i;
        seed->sprRenderer = RefOf(sr);
        eng::SceneObject* lock = engine.NewObject("Lock", icon);
        lock->SetLocalPosition({lockOffset.x, lockOffset.y, 0.f});
        lock->SetLocalScale({lockScale, lockScale});
        AddSprite(*lock, "icon_lock", order + 2);
        seed->lockIcon = lock->MakeRef();
    }
    popup->SetActive(false);
    tool.ToolCrop = popup->MakeRef();
}

}  // namespace

void ToolsSceneBuilder::RegisterTemplates(eng::Engine& engine, const SceneLayout& layout) {
    const SceneLayout tools = ToolsLayout(layout);

    const auto drag = tools.At("seedDrag");
    const int dragOrder = drag.Int("order");
    const float dragScale = drag.Float("scale");
    const float radius = drag.Float("radius");
    engine.RegisterTemplate("SeedDrag", [dragOrder, dragScale, radius](eng::SceneObject& root) {
        root.tag = "Seeds";
        root.SetLocalScale({dragScale, dragScale});
        AddSprite(root, "seed_wheat", dragOrder);
        root.AddComponent<eng::KinematicBody>();
        eng::Collider::AddCircle(root, radius);
    });

    const int waitOrder = tools.At("timeWait").Int("order");
    engine.RegisterTemplate("TimeWait", [&engine, waitOrder](eng::SceneObject& root) {
        auto* wait = root.AddComponent<ManagerTimeWait>();
        eng::SceneObject* back = engine.NewObject("bar_build_bg", &root);
        AddSprite(*back, "bar_build_bg", waitOrder);
        eng::SceneObject* fill = engine.NewObject("content", &root);
        auto* sprite = AddSprite(*fill, "bar_build_fill", waitOrder + 1, eng::FillMethod::Horizontal);
        sprite->fillAmount = 0.f;
        wait->content = RefOf(sprite);
    });
}

void ToolsSceneBuilder::Build(eng::Engine& engine, const SceneLayout& layout) {
    const SceneLayout tools = ToolsLayout(layout);
    auto* tool = engine.NewObject("ManagerTool")->AddComponent<ManagerTool>();
    engine.NewObject("ManagerFoods")->AddComponent<ManagerFoods>();
    BuildClock(engine, tools.At("clock"), *tool);
    BuildTimeMove(engine, tools.At("timeMove"), *tool);
    BuildSeedPopup(engine, tools.At("seedPopup"), *tool);
}

}  // namespace farm
