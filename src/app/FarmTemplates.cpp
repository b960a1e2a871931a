/*
 * Registers the named recipes for the farm's clouds, reward flights, item popups, growth sparkles
 * and unlock entries. A recipe is a lambda that receives a root object and adds components and
 * children to it. Layout values are read at registration and captured by copy, while the engine is
 * captured by reference where children are made, so it must outlive the recipes. Where a component
 * on the root runs the effect, it reaches the parts through Refs set in the recipe. RegisterAll
 * also calls the scene builders for their own templates, and has to run before anything is made
 * from a template.
 */
#include "app/FarmTemplates.h"

#include <algorithm>

#include "app/CameraSceneBuilder.h"
#include "app/ObjectsSceneBuilder.h"
#include "app/ShopSceneBuilder.h"
#include "app/ToolsSceneBuilder.h"
#include "app/UiFactory.h"
#include "core/Cloud.h"
#include "core/Services.h"
#include "engine/ParticleBurst.h"
#include "engine/SpriteRenderer.h"
#include "engine/WorldText.h"
#include "tools/EatOne.h"
#include "tools/ExperienceCoin.h"
#include "tools/TreeGrow.h"

namespace farm {

namespace {

// Returns the new renderer so that callers can set its colour or take a Ref to it.
eng::SpriteRenderer* AddSprite(eng::SceneObject& o, const std::string& sprite, const std::string& layer,
                               int order) {
    auto* r = o.AddComponent<eng::SpriteRenderer>();
    r->sprite = sprite;
    r->sortingLayer = layer;
    r->order = order;
    return r;
}

// The text sits on a child object of its own, so offset is measured from the parent and the text
// follows it. The string itself is not set here.
eng::WorldText* AddWorldText(eng::Engine& engine, eng::SceneObject& parent, const std::string& name,
                             eng::Vec2 offset, float height, const std::string& layer, int order) {
    eng::SceneObject* o = engine.NewObject(name, &parent);
    o->SetLocalPosition({offset.x, offset.y, 0.f});
    auto* t = o->AddComponent<eng::WorldText>();
    t->height = height;
    t->bold = true;
    t->outlineColor = {0.36f, 0.22f, 0.08f, 1.f};
    t->outlineWidth = 0.025f;
    t->sortingLayer = layer;
    t->order = order;
    return t;
}

// Upper limit for the opacity read from the layout: 0.9 becomes 0.6, 0.4 stays, and a negative
// value becomes 0.
constexpr float kCloudMaxOpacity = 0.6f;

void RegisterCloud(eng::Engine& engine, const std::string& name, const DataFile::Node& spec,
                   Direction direction) {
    const std::string sprite = spec.String("sprite");
    const float speed = spec.Float("speed");
    // Clouds only pass over the farm: always see-through, and never a press target (no collider).
    const float opacity = std::clamp(spec.Float("opacity"), 0.f, kCloudMaxOpacity);
    engine.RegisterTemplate(name, [sprite, speed, direction, opacity](eng::SceneObject& root) {
        // Order 900 keeps clouds beneath the reward icons, which use 1000 on the same layer.
        AddSprite(root, sprite, "Top", 900)->color.a = opacity;
        auto* cloud = root.AddComponent<Cloud>();
        cloud->speed = speed;
        cloud->direction = direction;
    });
}

void RegisterRewardFlight(eng::Engine& engine, const SceneLayout& layout) {
    const eng::Vec2 left = layout.Vec("flight", "controlLeft");
    const eng::Vec2 right = layout.Vec("flight", "controlRight");
    engine.RegisterTemplate("ExpCoin", [&engine, left, right](eng::SceneObject& root) {
        auto* effect = root.AddComponent<ExperienceCoin>();
        eng::SceneObject* l = engine.NewObject("pointerLeft", &root);
        l->SetLocalPosition({left.x, left.y, 0.f});
        eng::SceneObject* r = engine.NewObject("pointerRight", &root);
        r->SetLocalPosition({right.x, right.y, 0.f});
        // The two icons start side by side so that their amounts do not run into each other.
        eng::SceneObject* coin = engine.NewObject("Coin", &root);
        coin->SetLocalPosition({-0.3f, 0.f, 0.f});
        AddSprite(*coin, "fly_coin", "Top", 1000);
        eng::SceneObject* exp = engine.NewObject("Exprerience", &root);
        exp->SetLocalPosition({0.3f, 0.f, 0.f});
        AddSprite(*exp, "fly_star", "Top", 1000);
        // The experience icon starts hidden, and its amount with it, since that text is made as
        // its child.
        exp->SetActive(false);
        effect->pointerLeft = l->MakeRef();
        effect->pointerRight = r->MakeRef();
        effect->Coin = coin->MakeRef();
        effect->Exprerience = exp->MakeRef();
        // Each amount hangs 0.36 below its icon and moves with it, so the two start at (-0.3,
        // -0.36) and (0.3, -0.36) from the root. Order 1001 draws them over the icons.
        auto* coinText = AddWorldText(engine, *coin, "NumberCoinText", {0.f, -0.36f}, 0.26f, "Top", 1001);
        auto* expText = AddWorldText(engine, *exp, "NumberExpText", {0.f, -0.36f}, 0.26f, "Top", 1001);
        effect->NumberCoinText = coinText->RefTo(coinText);
        effect->NumberExpText = expText->RefTo(expText);
    });
}

void RegisterItemPopup(eng::Engine& engine) {
    engine.RegisterTemplate("EatOne", [&engine](eng::SceneObject& root) {
        auto* popup = root.AddComponent<EatOne>();
        eng::SceneObject* bubble = engine.NewObject("Bubble", &root);
        bubble->SetLocalPosition({0.f, 0.75f, 0.f});
        auto* back = AddSprite(*bubble, "popup_bubble", "Default", 0);
        eng::SceneObject* icon = engine.NewObject("ItemIconImage", bubble);
        // Measured from the bubble, which is itself 0.75 up: the icon ends at (-0.14, 0.81) from
        // the root.
        icon->SetLocalPosition({-0.14f, 0.06f, 0.f});
        icon->SetLocalScale({0.8f, 0.8f});
        auto* iconSprite = AddSprite(*icon, "", "Default", 0);
        // The parent is the bubble and not the icon, so the icon's 0.8 scale does not shrink the
        // amount.
        auto* amount = AddWorldText(engine, *bubble, "AmountText", {0.28f, 0.06f}, 0.28f, "Default", 0);
        // This list holds the popup's sprite renderers; the text is reached through AmountText. A
        // sprite added to the popup has to be added here too if it is to be handled with these.
        popup->canvas = {back->RefTo(back), iconSprite->RefTo(iconSprite)};
        popup->ItemIconImage = iconSprite->RefTo(iconSprite);
        popup->AmountText = amount->RefTo(amount);
    });
}

void RegisterGrowthSparkle(eng::Engine& engine) {
    engine.RegisterTemplate("TreeGrow", [](eng::SceneObject& root) {
        auto* burst = root.AddComponent<eng::ParticleBurst>();
        burst->sprite = "sparkle";
        burst->count = 10;
        burst->lifetime = 0.9f;
        burst->speed = 1.2f;
        // The burst stays idle when the object appears; TreeGrow holds the Ref through which it
        // can be played.
        burst->playOnStart = false;
        auto* grow = root.AddComponent<TreeGrow>();
        grow->PTCRenderer = burst->RefTo(burst);
    });
}

// The label is captured as finished text, so one template serves one language and each language
// needs a name of its own.
void RegisterUnlockEntry(eng::Engine& engine, const SceneLayout& layout, const std::string& name,
                         const std::string& label) {
    const UiRectSpec entry = layout.Ui("UnlockEntry");
    engine.RegisterTemplate(name, [&engine, entry, label](eng::SceneObject& root) {
        UiFactory ui(engine);
        auto* rect = root.AddComponent<eng::UIRect>();
        rect->anchor = entry.anchor;
        rect->pivot = entry.pivot;
        rect->size = entry.size;
        root.AddComponent<eng::UIImage>()->sprite = "slot";
        ui.Image(&root, "Icon", "", UiFactory::Centered({92.f, 92.f}, {0.f, -6.f}))->preserveAspect = true;
        ui.Text(&root, "Label", label, 22.f, true, {{0.5f, 1.f}, {0.5f, 1.f}, {0.f, -2.f}, {120.f, 28.f}},
                {1.f, 0.95f, 0.7f, 1.f})
            ->outlineWidth = 2.f;
    });
}

}  // namespace

void FarmTemplates::RegisterAll(eng::Engine& engine, const SceneLayout& layout) {
    RegisterCloud(engine, "CloudLeft", layout.At("clouds").At("left"), Direction::left);
    RegisterCloud(engine, "CloudRight", layout.At("clouds").At("right"), Direction::right);
    RegisterRewardFlight(engine, layout);
    RegisterItemPopup(engine);
    RegisterGrowthSparkle(engine);
    // Here true asks for the Vietnamese text. Both languages are registered, so the choice between
    // them can wait until an entry is made.
    RegisterUnlockEntry(engine, layout, "NewItemVNS", Text(engine, "level_up.new_item", true));
    RegisterUnlockEntry(engine, layout, "NewItemENG", Text(engine, "level_up.new_item", false));
    CameraSceneBuilder::RegisterTemplates(engine, layout);
    ObjectsSceneBuilder::RegisterTemplates(engine, layout);
    ToolsSceneBuilder::RegisterTemplates(engine, layout);
    ShopSceneBuilder::RegisterTemplates(engine, layout);
}

}  // namespace farm
