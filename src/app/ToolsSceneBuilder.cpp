/*
 * Builds the world-space tool objects from tools.json: a clock, a progress indicator, the seed
 * popup, and a food and an animal popup for each pen kind. Build creates the ManagerTool and
 * ManagerFoods components first, and the helpers then store references to what they make in them.
 * The clock, the indicator and the popups are deactivated once assembled, so they start hidden.
 * RegisterTemplates builds nothing itself: it hands the engine functions that fill in a root
 * object for a dragged seed, a dragged animal or a wait bar. Sprites and labels share the "Top"
 * layer, and their stacking comes from small steps above the base order read from each layout
 * node.
 */
#include "app/ToolsSceneBuilder.h"

#include <algorithm>
#include <string>
#include "app/ObjectsSceneBuilder.h"

#include "core/CatalogRecords.h"
#include "engine/Collider.h"
#include "engine/SpriteRenderer.h"
#include "engine/WorldText.h"
#include "tools/ManagerClock.h"
#include "tools/ManagerFoods.h"
#include "tools/ManagerTimeWait.h"
#include "tools/ManagerTool.h"
#include "tools/ToolAnimal.h"
#include "tools/ToolCage.h"
#include "tools/ToolCrops.h"
#include "tools/ToolHarvestBreed.h"

namespace farm {

namespace {

// Art is drawn at 100 px per world unit.
constexpr float kUnitsPerPixel = 0.01f;
// Upper limit on icons in the seed popup, and also the number built when there is no catalog.
constexpr int kSeedIcons = 12;
// Side of a seed icon's square press box: 72 px at 0.01 units per pixel gives 0.72 units.
constexpr float kIconPixels = 72.f;
// Where the animals' art has its feet, from its top (its pivot in pivots_pens.json).
constexpr float kAnimalFeet = 0.9f;

// Looks for tools.json in the directory of the given layout, so the two must be kept together.
// Each call loads the file again, once for the templates and once for the scene.
SceneLayout ToolsLayout(const SceneLayout& layout) {
    return SceneLayout::Load(layout.Directory() + "/tools.json");
}

// A null component gives an empty reference, so callers need no check of their own.
template <class T>
eng::Ref<T> RefOf(T* component) {
    return component ? component->RefTo(component) : eng::Ref<T>();
}

// Returns the renderer so that callers can go on to set a fill amount or a size, or keep a
// reference to it.
eng::SpriteRenderer* AddSprite(eng::SceneObject& o, const std::string& sprite, int order,
                               eng::FillMethod fill = eng::FillMethod::None) {
    auto* r = o.AddComponent<eng::SpriteRenderer>();
    r->sprite = sprite;
    r->sortingLayer = "Top";
    r->order = order;
    r->fillMethod = fill;
    return r;
}

// Face, fill and text take order, order + 1 and order + 2, so a base of 10 gives 10, 11 and 12.
// The scale is put on the face and the fill separately, not on the clock root, which keeps the
// label's offset and text height in unscaled units.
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
    // Hidden from the start; the manager's reference below is how the clock is reached later.
    clock->SetActive(false);
    tool.Clock = clock->MakeRef();
    tool.clockExtent = SceneLayout::Vec(node.At("extent"));
}

// Unlike the clock, the scale sits on the root here, and the fill child sets none of its own.
void BuildTimeMove(eng::Engine& engine, const DataFile::Node& node, ManagerTool& tool) {
    const int order = node.Int("order");
    const float scale = node.Float("scale");
    eng::SceneObject* indicator = engine.NewObject("TimeMove");
    indicator->SetLocalScale({scale, scale});
    AddSprite(*indicator, "indicator_bg", order);
    eng::SceneObject* fill = engine.NewObject("TimeMoveFill", indicator);
    auto* sprite = AddSprite(*fill, "indicator_fill", order + 1, eng::FillMethod::Radial360);
    // The ring starts empty, so nothing shows as elapsed before a value is written through
    // timeMoveFill.
    sprite->fillAmount = 0.f;
    indicator->SetActive(false);
    tool.TimeMove = indicator->MakeRef();
    tool.timeMoveFill = RefOf(sprite);
}

void BuildSeedPopup(eng::Engine& engine, const DataFile::Node& node, ManagerTool& tool) {
    const int order = node.Int("order");
    // At least one column is required because the grid below divides by this number and takes a
    // remainder with it.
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
    // The catalog size caps the count: 8 seeds give 8 icons, 20 give 12. Without a catalog 12
    // placeholder icons are built.
    const int count =
        catalogs ? std::min(kSeedIcons, static_cast<int>(catalogs->seeds.Data.size())) : kSeedIcons;
    for (int i = 0; i < count; ++i) {
        eng::SceneObject* icon = engine.NewObject("ToolCrops#" + std::to_string(i), popup);
        // Icons fill the grid row by row. With 4 columns, icon 5 lands in column 1 (5 % 4) of row
        // 1 (5 / 4). World y runs up, so the row offset is subtracted to put later rows lower.
        icon->SetLocalPosition({first.x + spacing.x * static_cast<float>(i % columns),
                                first.y - spacing.y * static_cast<float>(i / columns), 0.f});
        icon->SetLocalScale({iconScale, iconScale});
        // The index stays inside the catalog because count was capped by its size above.
        const std::string sprite =
            catalogs ? catalogs->seeds.Data[static_cast<std::size_t>(i)].inforSeeds.iconStore
                     : std::string("seed_wheat");
        auto* sr = AddSprite(*icon, sprite, order + 1);
        eng::Collider::AddBox(*icon, {kIconPixels * kUnitsPerPixel, kIconPixels * kUnitsPerPixel}, {},
                              eng::ColliderRole::Press);
        auto* seed = icon->AddComponent<ToolCrops>();
        // The id is the position in the seed catalog, so reordering the catalog changes which seed
        // an icon stands for.
        seed->idSeed = i;
        seed->sprRenderer = RefOf(sr);
        // The lock is a child of the icon, so its offset and scale are relative to the icon's own.
        // It is left active here, and the seed keeps a reference to it.
        eng::SceneObject* lock = engine.NewObject("Lock", icon);
        lock->SetLocalPosition({lockOffset.x, lockOffset.y, 0.f});
        lock->SetLocalScale({lockScale, lockScale});
        AddSprite(*lock, "icon_lock", order + 2);
        seed->lockIcon = lock->MakeRef();
    }
    popup->SetActive(false);
    tool.ToolCrop = popup->MakeRef();
}

// The label comes back with no text set: the caller either writes it at once, as for a price, or
// stores a reference so it can be filled later.
eng::WorldText* AddLabel(eng::Engine& engine, eng::SceneObject& parent, const std::string& name, eng::Vec2 at,
                         float height, int order) {
    eng::SceneObject* o = engine.NewObject(name, &parent);
    o->SetLocalPosition({at.x, at.y, 0.f});
    auto* text = o->AddComponent<eng::WorldText>();
    text->height = height;
    text->bold = true;
    text->outlineColor = {0.36f, 0.22f, 0.08f, 1.f};
    text->outlineWidth = 0.025f;
    text->sortingLayer = "Top";
    text->order = order;
    return text;
}

/// An icon of a pen popup that the finger drags out: a press box, and a trigger with its receivers' tag
/// whose body is on only while it is dragged.
template <class Tool>
Tool* AddDraggedIcon(eng::Engine& engine, eng::SceneObject& popup, const std::string& name,
                     const std::string& tag, const std::string& sprite, eng::Vec2 at, float size,
                     float radius, int order) {
    eng::SceneObject* icon = engine.NewObject(name, &popup);
    icon->tag = tag;
    icon->SetLocalPosition({at.x, at.y, 0.f});
    AddSprite(*icon, sprite, order)->sizeOverride = {size, size};
    eng::Collider::AddBox(*icon, {size, size}, {}, eng::ColliderRole::Press);
    eng::Collider::AddCircle(*icon, radius);
    auto* body = icon->AddComponent<eng::KinematicBody>();
    body->enabled = false;
    // Tool must be a component with a body field that accepts this reference, as ToolCage and
    // ToolHarvestBreed have.
    auto* t = icon->AddComponent<Tool>();
    t->body = RefOf(body);
    return t;
}

// The food popup of pen kind k: its food with the stock under it, and the harvest tool.
void BuildFoodPopup(eng::Engine& engine, const DataFile::Node& node, int k, const std::string& foodSprite,
                    ManagerTool& tool, ManagerFoods& foods) {
    const int order = node.Int("order");
    const float size = node.Float("iconSize");
    const float radius = node.Float("iconRadius");
    eng::SceneObject* popup = engine.NewObject("ToolCage_" + std::to_string(k));
    AddSprite(*popup, node.String("sprite"), order);
    eng::Collider::AddBox(*popup, SceneLayout::Vec(node.At("press")), {}, eng::ColliderRole::Press);
    // The food is drawn at order + 2, above the harvest tool at order + 1, with the stock label
    // over both at order + 3.
    auto* food = AddDraggedIcon<ToolCage>(engine, *popup, "Food", "Foods", foodSprite,
                                          SceneLayout::Vec(node.At("food")), size, radius, order + 2);
    food->idTool = k;
    auto* label = AddLabel(engine, *popup, "Quantity", SceneLayout::Vec(node.At("label")),
                           node.Float("labelHeight"), order + 3);
    // The label is kept in two places: the food icon refers to its object, while ManagerFoods
    // refers to the text component, in the slot for this pen kind.
    food->Quantity = label->Object().MakeRef();
    // The list grows only when slot k does not exist yet. With one entry and k = 3 it is resized
    // to 4, and the slots in between hold empty references until they are filled.
    if (foods.numberFoodText.size() <= static_cast<std::size_t>(k))
        foods.numberFoodText.resize(static_cast<std::size_t>(k) + 1);
    foods.numberFoodText[static_cast<std::size_t>(k)] = RefOf(label);
    auto* harvest = AddDraggedIcon<ToolHarvestBreed>(
        engine, *popup, "Harvest", "ToolHarvestBreed", node.String("harvestSprite"),
        SceneLayout::Vec(node.At("harvest")), size, radius, order + 1);
    harvest->idTool = k;
    popup->SetActive(false);
    // Grown the same way, so that the index in toolCage equals the pen kind.
    if (tool.toolCage.size() <= static_cast<std::size_t>(k))
        tool.toolCage.resize(static_cast<std::size_t>(k) + 1);
    tool.toolCage[static_cast<std::size_t>(k)] = popup->MakeRef();
}

// The animal popup of pen kind k: the animal to drag onto the pen, and its price.
void BuildAnimalPopup(eng::Engine& engine, const DataFile::Node& node, int k, const std::string& animalSprite,
                      int price, ManagerTool& tool) {
    const int order = node.Int("order");
    const float size = node.Float("animalSize");
    eng::SceneObject* popup = engine.NewObject("ToolAnimal_" + std::to_string(k));
    AddSprite(*popup, node.String("sprite"), order);
    eng::Collider::AddBox(*popup, SceneLayout::Vec(node.At("press")), {}, eng::ColliderRole::Press);
    eng::SceneObject* icon = engine.NewObject("Animal", popup);
    const eng::Vec2 at = SceneLayout::Vec(node.At("animal"));
    icon->SetLocalPosition({at.x, at.y, 0.f});
    // The animal's art stands on its feet (its pivot is low): drawn lower, it sits centred on the slot.
    eng::SceneObject* art = engine.NewObject("Sprite", icon);
    // The pivot is 0.9 of the way down and the middle 0.5, so the art moves down by 0.4 of its
    // size. At size 2 that is 0.8 units, which brings its middle onto the icon's origin.
    art->SetLocalPosition({0.f, -size * (kAnimalFeet - 0.5f), 0.f});
    auto* sprite = AddSprite(*art, animalSprite, order + 1);
    sprite->sizeOverride = {size, size};
    // The press box goes on the icon and not on the lowered art, so it stays centred on the slot.
    eng::Collider::AddBox(*icon, {size, size}, {}, eng::ColliderRole::Press);
    auto* animal = icon->AddComponent<ToolAnimal>();
    animal->idAnimal = k;
    animal->sprRenderer = RefOf(sprite);
    eng::SceneObject* coin = engine.NewObject("Coin", popup);
    const eng::Vec2 coinAt = SceneLayout::Vec(node.At("coin"));
    coin->SetLocalPosition({coinAt.x, coinAt.y, 0.f});
    const float coinSize = node.Float("coinSize");
    AddSprite(*coin, "hud_coin", order + 1)->sizeOverride = {coinSize, coinSize};
    // The price becomes text once, here. No reference to the label is kept, so a later change to
    // the catalog price would not show.
    AddLabel(engine, *popup, "Price", SceneLayout::Vec(node.At("price")), node.Float("priceHeight"),
             order + 2)
        ->text = std::to_string(price);
    popup->SetActive(false);
    if (tool.toolAnimal.size() <= static_cast<std::size_t>(k))
        tool.toolAnimal.resize(static_cast<std::size_t>(k) + 1);
    tool.toolAnimal[static_cast<std::size_t>(k)] = popup->MakeRef();
}

// Makes one food popup and one animal popup per cage in the catalog. The index k ties everything
// together: it selects the cage and the food, names the popups, and is both the tool id and the
// slot in the managers' lists. Without a catalog no pen popups are made and those lists stay as
// they were.
void BuildPenPopups(eng::Engine& engine, const SceneLayout& layout, const SceneLayout& tools,
                    ManagerTool& tool, ManagerFoods& foods) {
    const Catalogs* catalogs = engine.Service<Catalogs>();
    if (!catalogs)
        return;
    for (std::size_t k = 0; k < catalogs->cages.Data.size(); ++k) {
        const Cage& cage = catalogs->cages.Data[k];
        // The food list may be shorter than the cage list. With 3 cages and 2 foods, the pen at k
        // = 2 gets an empty sprite name instead of a read past the end.
        const std::string food = k < catalogs->foods.Data.size() ? catalogs->foods.Data[k].iconStore : "";
        BuildFoodPopup(engine, tools.At("foodPopup"), static_cast<int>(k), food, tool, foods);
        // The animal's sprite is resolved with the main scene layout, not with tools.json.
        BuildAnimalPopup(engine, tools.At("animalPopup"), static_cast<int>(k),
                         ObjectsSceneBuilder::AnimalSprite(layout, cage.inforAnimal.iconStore),
                         cage.inforAnimal.purchase, tool);
    }
}

}  // namespace

void ToolsSceneBuilder::RegisterTemplates(eng::Engine& engine, const SceneLayout& layout) {
    const SceneLayout tools = ToolsLayout(layout);

    const auto drag = tools.At("seedDrag");
    // Values are read into locals and captured by copy, because the layout they come from is gone
    // once this function returns.
    const int dragOrder = drag.Int("order");
    const float dragScale = drag.Float("scale");
    const float radius = drag.Float("radius");
    engine.RegisterTemplate("SeedDrag", [dragOrder, dragScale, radius](eng::SceneObject& root) {
        root.tag = "Seeds";
        root.SetLocalScale({dragScale, dragScale});
        AddSprite(root, "seed_wheat", dragOrder);
        // This body is not switched off, unlike those of the popup icons.
        root.AddComponent<eng::KinematicBody>();
        eng::Collider::AddCircle(root, radius);
    });

    // The animal dragged out of an animal popup; the icon gives it its sprite.
    const auto animal = tools.At("animalDrag");
    const int animalOrder = animal.Int("order");
    const float animalSize = animal.Float("size");
    const float animalRadius = animal.Float("radius");
    engine.RegisterTemplate("AnimalDrag", [animalOrder, animalSize, animalRadius](eng::SceneObject& root) {
        root.tag = "Animal";
        AddSprite(root, "", animalOrder)->sizeOverride = {animalSize, animalSize};
        root.AddComponent<eng::KinematicBody>();
        eng::Collider::AddCircle(root, animalRadius);
    });

    const int waitOrder = tools.At("timeWait").Int("order");
    // The engine is captured by reference because the bar's child objects are created through it,
    // so it must outlive the registered template.
    engine.RegisterTemplate("TimeWait", [&engine, waitOrder](eng::SceneObject& root) {
        auto* wait = root.AddComponent<ManagerTimeWait>();
        eng::SceneObject* back = engine.NewObject("bar_build_bg", &root);
        AddSprite(*back, "bar_build_bg", waitOrder);
        eng::SceneObject* fill = engine.NewObject("content", &root);
        auto* sprite = AddSprite(*fill, "bar_build_fill", waitOrder + 1, eng::FillMethod::Horizontal);
        // The bar starts empty and is filled through wait->content.
        sprite->fillAmount = 0.f;
        wait->content = RefOf(sprite);
    });
}

void ToolsSceneBuilder::Build(eng::Engine& engine, const SceneLayout& layout) {
    const SceneLayout tools = ToolsLayout(layout);
    // Both managers must exist before the helpers run, since each helper writes references into
    // them.
    auto* tool = engine.NewObject("ManagerTool")->AddComponent<ManagerTool>();
    auto* foods = engine.NewObject("ManagerFoods")->AddComponent<ManagerFoods>();
    BuildClock(engine, tools.At("clock"), *tool);
    BuildTimeMove(engine, tools.At("timeMove"), *tool);
    BuildSeedPopup(engine, tools.At("seedPopup"), *tool);
    BuildPenPopups(engine, layout, tools, *tool, *foods);
}

}  // namespace farm
