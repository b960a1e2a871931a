/*
 * Turns the catalogs of fields, decorations, trees and pens into engine templates, and creates the
 * scene objects that carry their managers. RegisterTemplates reads objects.json from the scene
 * layout's folder into an ObjectsLayout, then registers one template per catalog record, whose
 * index becomes the id in the component built from it. The Catalogs service must be there by then,
 * or nothing is registered. Each template holds its own copy of the layout and art data but only a
 * reference to the engine, so the engine has to outlive it. Build makes the managers separately.
 */
#include "app/ObjectsSceneBuilder.h"

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <utility>

#include "core/CatalogRecords.h"
#include "core/OrderPro.h"
#include "engine/Collider.h"
#include "engine/SkeletonAnimator.h"
#include "engine/SpriteRenderer.h"
#include "objects/Animal.h"
#include "objects/AnimalLook.h"
#include "objects/Breed.h"
#include "objects/Decorate.h"
#include "objects/Field.h"
#include "objects/ManagerBreed.h"
#include "objects/ManagerCrop.h"
#include "objects/ManagerDecorate.h"
#include "objects/ManagerTree.h"
#include "objects/TreeFoot.h"

namespace farm {

namespace {

// Sizes, scales, orders and names shared by the templates, with lengths in world units. Every
// template captures a copy of the whole struct, so changing one later does not reach templates
// already registered.
struct ObjectsLayout {
    eng::Vec2 footprint{1.28f, 0.64f};
    float footScale = 0.9f;
    std::string soilSprite = "field_soil";
    int soilOrder = 0;
    int cropOrder = 1;
    float pressScale = 1.f;
    float seedScale = 0.8f;
    int decorateOrder = 2;
    float pressInset = 0.12f;
    std::string artFolder;
    std::set<std::string> notMirrored;
    int treeOrder = 2;
    float treePressInset = 0.2f;
    std::string treePivots;
    // Pens: a footprint of 2 × 2 cells hanging below the cell the root stands on.
    eng::Vec2 penFoot{2.56f, 1.28f};
    eng::Vec2 penOffset{0.f, -0.32f};
    float penPressTop = 1.45f;
    float penDropScale = 0.9f;
    eng::Vec2 animalBox{0.5f, 0.5f};
    float animalPhase = 0.37f;
    /// Animal places as (u, v) across the pen's diamond from its back corner, in the order they fill.
    std::vector<eng::Vec2> placeFill;
};

// Replaces each default in ObjectsLayout with the file's value. The art folder is joined to the
// scene's directory here, while treePivots stays a bare file name because ReadArt joins it to the
// art folder.
ObjectsLayout LoadLayout(const SceneLayout& scene) {
    const std::string dir = scene.Directory();
    const SceneLayout file = SceneLayout::Load(dir + "/objects.json");
    ObjectsLayout l;
    l.footprint = file.Vec(file.Root().At("footprint"));
    l.footScale = file.Root().Float("footScale");
    const auto field = file.At("field");
    l.soilSprite = field.String("soilSprite");
    l.soilOrder = field.Int("soilOrder");
    l.cropOrder = field.Int("cropOrder");
    l.pressScale = field.Float("pressScale");
    l.seedScale = field.Float("seedScale");
    const auto dcr = file.At("decorate");
    l.decorateOrder = dcr.Int("order");
    l.pressInset = dcr.Float("pressInset");
    l.artFolder = dir + "/" + dcr.String("artFolder");
    for (const auto& n : dcr.Array("notMirrored")) l.notMirrored.insert(n.String());
    const auto tree = file.At("tree");
    l.treeOrder = tree.Int("order");
    l.treePressInset = tree.Float("pressInset");
    l.treePivots = tree.String("pivots");
    const auto pen = file.At("pen");
    l.penFoot = file.Vec(pen.At("foot"));
    l.penOffset = file.Vec(pen.At("offset"));
    l.penPressTop = pen.Float("pressTop");
    l.penDropScale = pen.Float("dropScale");
    l.animalBox = file.Vec(pen.At("animalBox"));
    l.animalPhase = pen.Float("animalPhase");
    for (const auto& n : pen.Array("placeFill")) l.placeFill.push_back(file.Vec(n));
    // PlacesOf stops at the end of placeFill, so a shorter list would quietly give a full pen too
    // few animals. A longer list does no harm, as its tail is not used.
    if (l.placeFill.size() < static_cast<std::size_t>(ManagerBreed::maxPlaces))
        pen.At("placeFill").Fail("needs " + std::to_string(ManagerBreed::maxPlaces) + " places");
    return l;
}

/// A diamond collider of the footprint `size` times `scale`, its points given in place: a restore adds
/// thousands, and a vector of points for each was a heap allocation.
eng::Collider* AddDiamond(eng::SceneObject& o, eng::Vec2 size, float scale,
                          eng::ColliderRole role = eng::ColliderRole::Trigger) {
    // The corners are measured from the object's own position, hence the halves: 1.28 by 0.64 at
    // scale 0.9 reaches 0.576 to each side and 0.288 up and down.
    const float hx = size.x * 0.5f * scale;
    const float hy = size.y * 0.5f * scale;
    return eng::Collider::AddPolygon(o, {{-hx, 0.f}, {0.f, hy}, {hx, 0.f}, {0.f, -hy}}, {}, role);
}

/// What a tree template takes from its catalog record.
struct TreeRecordLook {
    std::string name;
    int idTree = 0;
    std::string firstStage;
    std::string grown;
};

eng::SpriteRenderer* AddSprite(eng::SceneObject& o, const std::string& sprite, int order) {
    auto* r = o.AddComponent<eng::SpriteRenderer>();
    r->sprite = sprite;
    r->order = order;
    return r;
}

/// The art's size in world units (100 px a unit) and its pivot from the top left, so a press box can
/// cover what is drawn. Art that cannot be read gets one cell.
struct ArtBox {
    eng::Vec2 size{1.28f, 1.28f};
    eng::Vec2 pivot{0.5f, 0.75f};
};

// A pivots file's text, read once per file: every decoration and tree asks it for its entry.
const std::string& PivotsText(const std::string& file) {
    // References into a std::map stay valid while other files are added, which is why the text can
    // be returned by reference. A file that cannot be opened is stored as empty text and not tried
    // again.
    static std::map<std::string, std::string> texts;
    auto it = texts.find(file);
    if (it == texts.end()) {
        std::ifstream in(file);
        std::stringstream all;
        all << in.rdbuf();
        it = texts.emplace(file, all.str()).first;
    }
    return it->second;
}

// Finds the size in the SVG and the pivot in the JSON text by pattern search, without parsing
// either format. The two searches are independent, so each value keeps its ArtBox default when its
// own source is missing or does not match.
ArtBox ReadArt(const std::string& folder, const std::string& sprite,
               const std::string& pivotsFile = "pivots_decor.json") {
    // Compiled once: building a regex costs far more than a search with it.
    static const std::regex kSize(R"(width="([0-9.]+)\"\s+height="([0-9.]+)\")");
    static const std::regex kPivot(R"(\s*:\s*\[\s*([0-9.]+)\s*,\s*([0-9.]+)\s*\])");
    ArtBox box;
    std::ifstream svg(folder + "/" + sprite + ".svg");
    // Only the first 400 bytes are searched, so width and height must stand there side by side, in
    // that order, as plain quoted numbers. A width of 128 and a height of 96 give 1.28 by 0.96
    // units. When the file is missing the buffer stays all zero bytes, which match nothing.
    std::string head(400, '\0');
    svg.read(head.data(), static_cast<std::streamsize>(head.size()));
    std::smatch m;
    if (std::regex_search(head, m, kSize))
        box.size = {std::stof(m[1].str()) / 100.f, std::stof(m[2].str()) / 100.f};
    // The first "sprite" entry followed by its pair of numbers.
    const std::string& text = PivotsText(folder + "/" + pivotsFile);
    const std::string name = "\"" + sprite + "\"";
    for (auto at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
        const auto rest = text.begin() + static_cast<std::ptrdiff_t>(at + name.size());
        // match_continuous ties the pattern to the text right after the closing quote, so a name
        // counts only when a colon and a bracketed pair follow it. Where it appears otherwise,
        // such as in a list of names, the loop goes on to its next occurrence.
        if (std::regex_search(rest, text.end(), m, kPivot, std::regex_constants::match_continuous)) {
            box.pivot = {std::stof(m[1].str()), std::stof(m[2].str())};
            break;
        }
    }
    return box;
}

template <class T>
eng::Ref<T> RefOf(T* c) {
    return c->RefTo(c);
}

/// Draw-order groups of one renderer each, built in place: assigning braced groups copies every group's
/// list once more, for every object a restore builds.
std::vector<OrderPro> OneEach(std::initializer_list<std::pair<int, eng::SpriteRenderer*>> groups) {
    std::vector<OrderPro> out;
    out.reserve(groups.size());
    for (const auto& [order, renderer] : groups) out.push_back({order, {RefOf(renderer)}});
    return out;
}

// Builds a plot from a root with the soil, a Crop child and a Shadow child that holds the Foot.
// The root has two diamonds, one for presses and one trigger at seedScale, and only the press one
// goes into collider2Ds. The foot links back to the Field, so the component is added before the
// foot is.
void RegisterField(eng::Engine& engine, const ObjectsLayout& l, const std::string& name, int idField) {
    engine.RegisterTemplate(name, [&engine, l, idField](eng::SceneObject& root) {
        root.tag = "Field";
        auto* soil = AddSprite(root, l.soilSprite, 0);
        auto* press = AddDiamond(root, l.footprint, l.pressScale, eng::ColliderRole::Press);
        AddDiamond(root, l.footprint, l.seedScale);
        auto* field = root.AddComponent<Field>();
        field->idField = idField;
        eng::SceneObject* crop = engine.NewObject("Crop", &root);
        auto* cropSprite = AddSprite(*crop, "", 0);
        eng::SceneObject* shadow = engine.NewObject("Shadow", &root);
        eng::SceneObject* foot = engine.NewObject("Foot", shadow);
        foot->tag = "Foot";
        AddDiamond(*foot, l.footprint, l.footScale);
        foot->AddComponent<FootField>()->fiel = RefOf(field);
        field->Shadow = shadow->MakeRef();
        field->sprCrop = RefOf(cropSprite);
        field->orderPro = OneEach({{l.soilOrder, soil}, {l.cropOrder, cropSprite}});
        field->collider2Ds = {RefOf(press)};
    });
}

void RegisterDecorate(eng::Engine& engine, const ObjectsLayout& l, const std::string& name, int idDCR,
                      const std::string& sprite, bool mirrored) {
    // The art is measured once, at registration, and the result is kept in the template, so
    // building a decoration reads no files.
    const ArtBox art = ReadArt(l.artFolder, sprite);
    engine.RegisterTemplate(name, [&engine, l, idDCR, sprite, mirrored, art](eng::SceneObject& root) {
        root.tag = "Decorate";
        auto* sr = AddSprite(root, sprite, 0);
        // The art hangs from its pivot at the object's position; the press box covers it, a little inset.
        const eng::Vec2 size{std::max(0.2f, art.size.x - 2.f * l.pressInset),
                             std::max(0.2f, art.size.y - 2.f * l.pressInset)};
        // The pivot is counted down from the top while world y runs up, hence the opposite signs.
        // Art of 1.28 by 1.28 with pivot (0.5, 0.75) gets its centre at (0, 0.32), because three
        // quarters of it lies above the object's position. The box keeps at least 0.2 a side,
        // however small the art.
        const eng::Vec2 centre{(0.5f - art.pivot.x) * art.size.x, (art.pivot.y - 0.5f) * art.size.y};
        auto* press = eng::Collider::AddBox(root, size, centre, eng::ColliderRole::Press);
        auto* dcr = root.AddComponent<Decorate>();
        dcr->idDCR = idDCR;
        dcr->blRotation = mirrored;
        eng::SceneObject* foot = engine.NewObject("Foot", &root);
        foot->tag = "Foot";
        AddDiamond(*foot, l.footprint, l.footScale);
        foot->AddComponent<DecorateFoot>()->decorate = RefOf(dcr);
        dcr->orderPro = OneEach({{l.decorateOrder, sr}});
        dcr->collider2Ds = {RefOf(press)};
    });
}

// The press box covers the grown tree as drawn (its bearing image), a little inset, and its foot's cell.
void RegisterTree(eng::Engine& engine, const ObjectsLayout& l, const TreeRecordLook& look) {
    // Measured from the grown image although the object starts with the first stage's sprite, so
    // the press box has its full size from the start.
    const ArtBox art = ReadArt(l.artFolder, look.grown, l.treePivots);
    engine.RegisterTemplate(look.name, [&engine, l, look, art](eng::SceneObject& root) {
        root.tag = "Tree";
        auto* sr = AddSprite(root, look.firstStage, 0);
        const float top = std::max(0.2f, art.pivot.y * art.size.y - l.treePressInset);
        // This is the lowest corner of the foot diamond, below the object's position. With art
        // 1.28 high, pivot 0.75, inset 0.2, a footprint 0.64 high and foot scale 0.9, top is 0.96
        // - 0.2 = 0.76 and bottom is -0.288, which makes a box 1.048 high centred at 0.236.
        const float bottom = -0.5f * l.footprint.y * l.footScale;
        const eng::Vec2 size{std::max(0.2f, art.size.x - 2.f * l.treePressInset), top - bottom};
        const eng::Vec2 centre{(0.5f - art.pivot.x) * art.size.x, 0.5f * (top + bottom)};
        auto* press = eng::Collider::AddBox(root, size, centre, eng::ColliderRole::Press);
        auto* tree = root.AddComponent<Tree>();
        tree->idTree = look.idTree;
        eng::SceneObject* foot = engine.NewObject("Foot", &root);
        foot->tag = "Foot";
        AddDiamond(*foot, l.footprint, l.footScale);
        foot->AddComponent<TreeFoot>()->tree = RefOf(tree);
        tree->sprTree = OneEach({{l.treeOrder, sr}});
        tree->collider2Ds = {RefOf(press)};
    });
}

/// The places of a pen holding `count` animals, back to front, in pen-local world units: later places
/// draw over earlier ones.
std::vector<eng::Vec2> PlacesOf(const ObjectsLayout& l, int count) {
    std::vector<eng::Vec2> places;
    const eng::Vec2 half = l.penFoot * 0.5f;
    // Which places are used is settled here, before the sort: a pen of three takes the first three
    // entries of placeFill, and sorting only decides how they are numbered.
    for (int i = 0; i < count && static_cast<std::size_t>(i) < l.placeFill.size(); ++i) {
        const eng::Vec2 uv = l.placeFill[static_cast<std::size_t>(i)];
        // u and v run along the two sides that leave the back corner. With a half size of (1.28,
        // 0.64), (0, 0) lands on (0, 0.64) at the back, (1, 0) on (1.28, 0) at the right, (1, 1)
        // on (0, -0.64) in front and (0.5, 0.5) on the centre.
        places.push_back({(uv.x - uv.y) * half.x, half.y - (uv.x + uv.y) * half.y});
    }
    // A higher y is further back, so descending y gives back to front. The stable sort keeps
    // places of equal height in their fill order.
    std::stable_sort(places.begin(), places.end(), [](eng::Vec2 a, eng::Vec2 b) { return a.y > b.y; });
    return places;
}

struct PenArt {
    std::string house;
    std::string rail;
    std::string skeleton;
};

// Adds one animal to the pen and leaves it inactive. The pen's Animal and ren lists grow together,
// so one index means the same animal in both, and it equals idSeri as long as places are added in
// order from 0. idBreed is copied from the pen, which must have its own set before this call.
void AddAnimalPlace(eng::Engine& engine, const ObjectsLayout& l, eng::SceneObject& penObject, Breed& pen,
                    int place, eng::Vec2 at, const PenArt& art) {
    eng::SceneObject* o = engine.NewObject("Animal#" + std::to_string(place), &penObject);
    o->SetLocalPosition({at.x, at.y, 0.f});
    auto* skeleton = o->AddComponent<eng::SkeletonAnimator>();
    skeleton->SetSkeleton(art.skeleton);
    // The animal's press box and its contact box for the food and the harvest tool stand on its feet.
    const eng::Vec2 boxCentre{0.f, l.animalBox.y * 0.5f};
    eng::Collider::AddBox(*o, l.animalBox, boxCentre, eng::ColliderRole::Press);
    eng::Collider::AddBox(*o, l.animalBox, boxCentre);
    auto* look = o->AddComponent<AnimalLook>();
    look->skeleton = RefOf(skeleton);
    // Spaces the phases by place number: at 0.37 a place, places 0, 1 and 2 get 0, 0.37 and 0.74.
    look->phase = l.animalPhase * static_cast<float>(place);
    auto* animal = o->AddComponent<Animal>();
    animal->idSeri = place;
    animal->idBreed = pen.idBreed;
    animal->Breed = penObject.MakeRef();
    o->SetActive(false);
    pen.Animal.push_back(o->MakeRef());
    pen.ren.push_back(RefOf(look));
}

// The Breed component, sprites, colliders and animals belong to a child, while the root has only
// the tag and the position on the map. Code holding the root must go down to that child to reach
// the component, and each animal's Breed reference also means the child.
void RegisterPen(eng::Engine& engine, const ObjectsLayout& l, const std::string& name, int idBreed,
                 int places, const PenArt& art) {
    engine.RegisterTemplate(name, [&engine, l, idBreed, places, art](eng::SceneObject& root) {
        root.tag = "Breed";
        // The pen stands at the centre of its footprint, below the cell its root was put on.
        eng::SceneObject* o = engine.NewObject("Breed", &root);
        // Lines up the back corners: with the default sizes the pen reaches 0.64 above its centre,
        // and -0.32 + 0.64 = 0.32 is also the top of a 0.64 high cell centred on the root.
        o->SetLocalPosition({l.penOffset.x, l.penOffset.y, 0.f});
        auto* house = AddSprite(*o, art.house, 0);
        // The press shape is the floor diamond with its top corner moved up to penPressTop, 1.45
        // instead of 0.64 with the default sizes.
        const eng::Vec2 half = l.penFoot * 0.5f;
        // Presses on the floor and the house behind it; the animals, drawn over the house, take their own.
        auto* press = eng::Collider::AddPolygon(
            *o, {{-half.x, 0.f}, {0.f, l.penPressTop}, {half.x, 0.f}, {0.f, -half.y}}, {},
            eng::ColliderRole::Press);
        // Where a dragged animal is over the pen.
        AddDiamond(*o, l.penFoot, l.penDropScale);
        auto* pen = o->AddComponent<Breed>();
        pen->idBreed = idBreed;
        eng::SceneObject* rail = engine.NewObject("Crossbar", o);
        auto* railSprite = AddSprite(*rail, art.rail, 0);
        int place = 0;
        for (const eng::Vec2 at : PlacesOf(l, places)) AddAnimalPlace(engine, l, *o, *pen, place++, at, art);
        eng::SceneObject* foot = engine.NewObject("Foot", o);
        foot->tag = "Foot";
        AddDiamond(*foot, l.penFoot, l.footScale);
        foot->AddComponent<BreedFoot>()->breed = RefOf(pen);
        pen->houseRenderer = RefOf(house);
        pen->crossbarRenderer = RefOf(railSprite);
        pen->move.orderPro = {{0, {RefOf(house)}}, {0, {RefOf(railSprite)}}};
        pen->collider2Ds = {RefOf(press)};
    });
}

template <class T>
void BuildRegistry(eng::Engine& engine, const std::string& name, bool perKindParents) {
    // The per-kind children are made in ascending order, so parents[k] is the parent for kind k.
    // The check below is an ordinary if, so T must have KindCount and parents even when it is
    // built without them.
    eng::SceneObject* o = engine.NewObject(name);
    auto* registry = o->AddComponent<T>();
    if (!perKindParents)
        return;
    for (int k = 0; k < registry->KindCount(); ++k)
        registry->parents.push_back(engine.NewObject(name + "_" + std::to_string(k), o)->MakeRef());
}

}  // namespace

void ObjectsSceneBuilder::RegisterTemplates(eng::Engine& engine, const SceneLayout& layout) {
    const ObjectsLayout l = LoadLayout(layout);
    const Catalogs* catalogs = engine.Service<Catalogs>();
    if (!catalogs)
        return;
    for (std::size_t k = 0; k < catalogs->fields.Data.size(); ++k)
        RegisterField(engine, l, catalogs->fields.Data[k].fieldPrefab, static_cast<int>(k));
    const std::string prefix = "Decorate_";
    for (std::size_t k = 0; k < catalogs->decorates.Data.size(); ++k) {
        const auto& d = catalogs->decorates.Data[k];
        // rfind from position 0 matches the prefix only at the start. The notMirrored list is
        // searched without it, so "Decorate_5" is looked up as "5", while a name lacking the
        // prefix is looked up whole.
        const std::string id = d.decoratePrefabs.rfind(prefix, 0) == 0
                                   ? d.decoratePrefabs.substr(prefix.size())
                                   : d.decoratePrefabs;
        RegisterDecorate(engine, l, d.decoratePrefabs, static_cast<int>(k), d.iconStore,
                         !l.notMirrored.count(id));
    }
    for (std::size_t k = 0; k < catalogs->trees.Data.size(); ++k) {
        const InforTrees& t = catalogs->trees.Data[k].inforTrees;
        // crop1 is the sprite the tree starts with, and crop4 is the image its press box is
        // measured from.
        RegisterTree(engine, l, {t.treePrefabs, static_cast<int>(k), t.crop1, t.crop4});
    }
    for (std::size_t k = 0; k < catalogs->cages.Data.size(); ++k) {
        const Cage& c = catalogs->cages.Data[k];
        const std::string kind = PenArtName(c.inforCage.cagePrefabs);
        const PenArt art{"pen_" + kind + "_house", "pen_" + kind + "_rail", "animal_" + kind};
        // A pen gets one place even when the catalog says 0, and no more than maxPlaces, the
        // number LoadLayout has made sure placeFill can supply.
        const int places = std::clamp(c.inforCage.amountPet, 1, ManagerBreed::maxPlaces);
        RegisterPen(engine, l, c.inforCage.cagePrefabs, static_cast<int>(k), places, art);
    }
}

std::string ObjectsSceneBuilder::PenArtName(const std::string& penTemplate) {
    const std::string prefix = "Pen_";
    return penTemplate.rfind(prefix, 0) == 0 ? penTemplate.substr(prefix.size()) : penTemplate;
}

// Reads objects.json again on each call to learn the art folder, then tests only whether the
// icon's SVG opens. The fallback name is returned without looking for its file.
std::string ObjectsSceneBuilder::AnimalSprite(const SceneLayout& layout, const std::string& icon) {
    const std::string folder = LoadLayout(layout).artFolder;
    return std::ifstream(folder + "/" + icon + ".svg").good() ? icon : icon + "_icon";
}

// KindCount is asked once, while the manager is being built, so the number of kinds must be
// settled before this runs; kinds added later get no parent here.
void ObjectsSceneBuilder::Build(eng::Engine& engine, const SceneLayout&) {
    BuildRegistry<ManagerCrop>(engine, "ManagerCrop", false);
    BuildRegistry<ManagerTree>(engine, "ManagerTree", true);
    BuildRegistry<ManagerBreed>(engine, "ManagerBreed", true);
    BuildRegistry<ManagerDecorate>(engine, "ManagerDecorate", true);
}

}  // namespace farm
