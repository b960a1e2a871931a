/*
 * Turns the land data in land.json into scene objects: purchasable plots with their cover, fences
 * and price signs, wild trees, scenery with interchangeable variants, and the two dialogs of the
 * land manager. Build creates the ManagerWild object first, because the plot, tree and dialog
 * builders write their results into it as they go. Map cells are converted to world points through
 * MapGrid, and sprites, press areas and feet are placed relative to those points. The manager's
 * lists are filled in file order, so an entry's position in the file is also the id given to its
 * plot or tree.
 */
#include "app/LandSceneBuilder.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/UiFactory.h"
#include "camera/MapGrid.h"
#include "core/OrderPro.h"
#include "engine/Collider.h"
#include "engine/SpriteComposite.h"
#include "engine/SpriteRenderer.h"
#include "engine/WorldText.h"
#include "land/Change.h"
#include "land/ForsestTree.h"
#include "land/LandFoot.h"
#include "land/ManagerWild.h"
#include "land/Plot.h"
#include "shell/ManagerAudio.h"

namespace farm {

namespace {

// Cream is used for lettering on buttons and ribbons, where brown serves as its outline; brown
// alone is used for text on the panels and for plot prices.
const eng::Color kCream{1.f, 0.97f, 0.88f, 1.f};
const eng::Color kBrown{0.36f, 0.22f, 0.08f, 1.f};

// Makes a typed reference to a component, passing a null pointer through as an empty reference, so
// callers can wrap a result without testing it first.
template <class T>
eng::Ref<T> RefOf(T* c) {
    return c ? c->RefTo(c) : eng::Ref<T>();
}

/// A world point of fractional (column, row) map coordinates.
eng::Vec2 MapPoint(const MapGrid& grid, float c, float r) {
    // The middle value of column plus row, where y equals the grid's centre. On a 10 by 10 map it
    // is 9, so cell (0, 0) lies nine half-heights above the centre and (9, 9) nine below.
    const float mid = static_cast<float>(grid.columns - 1 + grid.rows - 1) * 0.5f;
    // Moving one column shifts the point half a cell right and half a cell down; moving one row
    // shifts it half a cell left and half a cell down. Fractions work too, which gives edge
    // midpoints and the centres of even-sized plots.
    return {grid.center.x + (c - r) * grid.cellWidth * 0.5f,
            grid.center.y + (mid - (c + r)) * grid.cellHeight * 0.5f};
}

/// The centre of the map cell a `[column, row]` entry names.
eng::Vec2 CellOf(const MapGrid& grid, const DataFile::Node& cell) {
    if (cell.Size() != 2)
        cell.Fail("needs [column, row]");
    // Both bounds are inclusive, so a map of 10 columns accepts 0 to 9.
    const CellCoord at{cell.At(std::size_t{0}).IntInRange(0, grid.columns - 1),
                       cell.At(std::size_t{1}).IntInRange(0, grid.rows - 1)};
    return grid.CellCenter(at);
}

// Adds a renderer to an existing object and returns it so the caller can keep a reference. The
// order is taken as given; callers that sort by height on screen add BaseOrder themselves.
eng::SpriteRenderer* AddSprite(eng::SceneObject& o, const std::string& sprite, const std::string& layer,
                               int order) {
    auto* r = o.AddComponent<eng::SpriteRenderer>();
    r->sprite = sprite;
    r->sortingLayer = layer;
    r->order = order;
    return r;
}

/// A foot of the map cell's diamond, a little inset so neighbours do not touch.
eng::Collider* AddFoot(eng::Engine& engine, eng::SceneObject& owner, std::vector<eng::Vec2> points) {
    // The foot is a child object with its own tag, separate from the owner's press collider. Its
    // points are therefore relative to the owner, not world coordinates.
    eng::SceneObject* foot = engine.NewObject(kLandFootName, &owner);
    foot->tag = "Foot";
    return eng::Collider::AddPolygon(*foot, std::move(points));
}

/// Covers draw their tiles and fences in blocks of this many cells a side, as the map's ground does.
constexpr int kCoverBlock = 2;

// Corners are listed left, top, right, bottom around the cell's own centre. For a cell 2 wide and
// 1 high, a scale of 0.9 gives x of plus or minus 0.9 and y of plus or minus 0.45.
std::vector<eng::Vec2> CellDiamond(const MapGrid& grid, float scale) {
    const float hx = grid.cellWidth * 0.5f * scale;
    const float hy = grid.cellHeight * 0.5f * scale;
    return {{-hx, 0.f}, {0.f, hy}, {hx, 0.f}, {0.f, -hy}};
}

// Creates one object per entry of "plots", carrying the cover tiles, fences, press area, foot and
// sign as its children or components, then records it in the manager. The cover settings are read
// once and shared by every plot.
void BuildPlots(eng::Engine& engine, const SceneLayout& land, const MapGrid& grid, ManagerWild& wild) {
    const auto cover = land.At("cover");
    std::vector<std::string> tiles;
    for (const auto& t : cover.Array("tiles")) tiles.push_back(t.NonEmptyString());
    // The tile scatter below takes a remainder by tiles.size(), so an empty list has to be refused
    // before any plot is built.
    if (tiles.empty())
        cover.At("tiles").Fail("needs at least one sprite");
    const int tileOrder = cover.Int("tileOrder");
    const std::string fenceRise = cover.At("fenceRise").NonEmptyString();
    const std::string fenceFall = cover.At("fenceFall").NonEmptyString();
    const int fenceOrder = cover.Int("fenceOrder");
    eng::SceneObject* root = engine.NewObject("Plots");
    int index = 0;
    for (const auto& p : land.Root().Array("plots")) {
        const auto cells = p.At("cells");
        if (cells.Size() != 4)
            cells.Fail("needs [first column, first row, last column, last row]");
        // The rectangle includes both its corners. The last column and row are bounded below by
        // the first, so a reversed rectangle is refused while [3, 3, 3, 3] is a valid plot of one
        // cell.
        const int c0 = cells.At(std::size_t{0}).IntInRange(0, grid.columns - 1);
        const int r0 = cells.At(std::size_t{1}).IntInRange(0, grid.rows - 1);
        const int c1 = cells.At(std::size_t{2}).IntInRange(c0, grid.columns - 1);
        const int r1 = cells.At(std::size_t{3}).IntInRange(r0, grid.rows - 1);
        // The middle may fall between cells: columns 2 to 5 give 3.5. That is why the centre comes
        // from MapPoint and not from a cell's own centre.
        const float midC = 0.5f * static_cast<float>(c0 + c1);
        const float midR = 0.5f * static_cast<float>(r0 + r1);
        const eng::Vec2 centre = MapPoint(grid, midC, midR);
        eng::SceneObject* o = engine.NewObject("Plot" + std::to_string(index), root);
        o->tag = "Plot";
        o->SetPosition({centre.x, centre.y, 0.f});
        // The cover's presses rank with the ground it is, not with its sign: whatever stands over it (a
        // wild tree's crown) takes the press.
        AddSprite(*o, "", "Ground", tileOrder);
        // The covered land: overgrown tiles over the grass, one a cell, in a fixed scatter. They never move,
        // so each block of cells draws as one composed sprite, its tiles blended in their old draw order;
        // a block's order is that of its first tile, so neighbouring blocks overlap as their tiles did.
        for (int br = r0; br <= r1; br += kCoverBlock)
            for (int bc = c0; bc <= c1; bc += kCoverBlock) {
                // The block's object sits on its first cell, and each tile is stored as an offset
                // from there.
                const eng::Vec2 origin = grid.CellCenter({bc, br});
                // Their old draw order: by column plus row, then row by row as they were made.
                std::vector<std::pair<int, eng::SpriteComposite::Part>> tilesInOrder;
                // The upper limits clip a block at the plot's edge. With columns 4 to 6, blocks
                // start at 4 and 6, and the second is only one column wide.
                for (int r = br; r <= std::min(r1, br + kCoverBlock - 1); ++r)
                    for (int c = bc; c <= std::min(c1, bc + kCoverBlock - 1); ++c) {
                        // The tile depends only on the cell's map coordinates, so a cell gets the
                        // same one on each build. Cell (3, 2) gives 93 + 34 = 127, which with four
                        // tiles picks index 3.
                        const auto hash = static_cast<std::size_t>(c * 31 + r * 17);
                        tilesInOrder.push_back(
                            {c + r, {tiles[hash % tiles.size()], grid.CellCenter({c, r}) - origin}});
                    }
                // The sort must be stable: cells with the same column plus row, such as (1, 0) and
                // (0, 1), have to keep the row by row order in which they were added.
                std::stable_sort(tilesInOrder.begin(), tilesInOrder.end(),
                                 [](const auto& a, const auto& b) { return a.first < b.first; });
                std::vector<eng::SpriteComposite::Part> parts;
                for (auto& t : tilesInOrder) parts.push_back(std::move(t.second));
                eng::SceneObject* block = engine.NewObject("CoverTiles", o);
                block->SetPosition({origin.x, origin.y, 0.f});
                AddSprite(*block, eng::SpriteComposite::Define(std::move(parts)), "Ground",
                          tileOrder + bc + br);
            }
        // A fence runs along every edge the plot shares with land outside it: one composed sprite for each
        // side's stretch of a block.
        const auto inside = [&](int c, int r) { return c >= c0 && c <= c1 && r >= r0 && r <= r1; };
        // Edges on the rim of the map get no fence, since there is no neighbouring land on the
        // other side.
        const auto onMap = [&](int c, int r) {
            return c >= 0 && c < grid.columns && r >= 0 && r < grid.rows;
        };
        // Each pass handles one side, given as the step to the neighbouring cell. Sides are kept
        // apart because they differ in fence sprite and in how they sort against the land outside.
        for (auto [dc, dr] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}})
            for (int br = r0; br <= r1; br += kCoverBlock)
                for (int bc = c0; bc <= c1; bc += kCoverBlock) {
                    struct Segment {
                        eng::Vec2 at;
                        int order;
                    };
                    std::vector<Segment> run;
                    for (int r = br; r <= std::min(r1, br + kCoverBlock - 1); ++r)
                        for (int c = bc; c <= std::min(c1, bc + kCoverBlock - 1); ++c) {
                            if (inside(c + dc, r + dr) || !onMap(c + dc, r + dr))
                                continue;
                            // Half a step toward the neighbour is the midpoint of the shared edge:
                            // from column 4 with a step of 1, the segment stands at 4.5.
                            const eng::Vec2 at =
                                MapPoint(grid, static_cast<float>(c) + 0.5f * static_cast<float>(dc),
                                         static_cast<float>(r) + 0.5f * static_cast<float>(dr));
                            run.push_back({at, BaseOrder(at.y) + fenceOrder});
                        }
                    // Blocks away from this side contribute no segments, and the code below reads
                    // run.front() and run.back(), which need at least one.
                    if (run.empty())
                        continue;
                    // Ascending order puts the lowest segment at the front and the highest at the
                    // back; the choice of sorting order below relies on this.
                    std::stable_sort(run.begin(), run.end(),
                                     [](const Segment& a, const Segment& b) { return a.order < b.order; });
                    // Edges toward a column neighbour climb to the right on screen, toward a row neighbour
                    // fall.
                    const std::string& sprite = dc != 0 ? fenceRise : fenceFall;
                    std::vector<eng::SpriteComposite::Part> parts;
                    // Offsets are taken from the first segment, where the fence object is placed,
                    // so the first part's offset is zero.
                    for (const Segment& f : run) parts.push_back({sprite, f.at - run.front().at});
                    eng::SceneObject* fence = engine.NewObject("Fence", o);
                    fence->SetPosition({run.front().at.x, run.front().at.y, 0.f});
                    // Whatever stands on the land outside lies wholly in front of a fence toward higher
                    // columns or rows and wholly behind one toward lower: the stretch sorts as its highest
                    // or its lowest segment did, so it stays behind or in front of all of it.
                    const bool outsideInFront = dc + dr > 0;
                    // With segments ordered 10 and 12, a fence toward a higher column or row takes
                    // 10, and one toward a lower column or row takes 12.
                    AddSprite(*fence, eng::SpriteComposite::Define(std::move(parts)), "Default",
                              outsideInFront ? run.front().order : run.back().order);
                }
        // Presses and the foot cover the whole block of cells.
        const float e = 0.5f;
        // The corners are pushed out by half a cell to reach the outer edges of the border cells:
        // columns 2 to 5 span 1.5 to 5.5. The plot's centre is subtracted because collider points
        // are relative to the object.
        std::vector<eng::Vec2> outline;
        for (auto [c, r] : {std::pair{c0 - e, r0 - e}, std::pair{c1 + e, r0 - e}, std::pair{c1 + e, r1 + e},
                            std::pair{c0 - e, r1 + e}})
            outline.push_back(MapPoint(grid, c, r) - centre);
        eng::Collider::AddPolygon(*o, outline, {}, eng::ColliderRole::Press);
        auto* plot = o->AddComponent<Plot>();
        plot->idPlot = index;
        plot->foot = RefOf(AddFoot(engine, *o, outline));
        plot->lockedSign = cover.String("lockedSign");
        plot->buyableSign = cover.String("buyableSign");
        eng::SceneObject* sign = engine.NewObject("Sign", o);
        // The sign starts with the locked sprite; the plot also holds the buyable one so that it
        // can be swapped later.
        plot->sign = RefOf(
            AddSprite(*sign, plot->lockedSign, "Default", BaseOrder(centre.y) + cover.Int("signOrder")));
        eng::SceneObject* price = engine.NewObject("Price", sign);
        // The price hangs from the sign, so its lift is measured from the sign's position.
        price->SetLocalPosition({0.f, cover.Float("priceLift"), 0.f});
        auto* text = price->AddComponent<eng::WorldText>();
        text->height = cover.Float("priceSize");
        text->bold = true;
        text->color = kBrown;
        // One above the sign's own order, so the number draws over the board.
        text->order = BaseOrder(centre.y) + cover.Int("signOrder") + 1;
        plot->priceText = RefOf(text);
        // These four lists run in parallel: the same index in each describes one plot and equals
        // its idPlot. Any new per-plot list must be pushed here once per plot to stay aligned.
        wild.Plot.push_back(o->MakeRef());
        wild.PurchasePlot.push_back(p.At("price").IntAtLeast(0));
        wild.LevelUnlock.push_back(p.At("unlockLevel").IntAtLeast(0));
        wild.PlotCentre.push_back(centre);
        ++index;
    }
    if (index == 0)
        land.At("plots").Fail("needs at least one plot");
}

// Creates a pressable tree for each "wild" entry. Unlike plots, an empty list is accepted and
// simply produces no trees.
void BuildWildTrees(eng::Engine& engine, const SceneLayout& land, const MapGrid& grid, ManagerWild& wild) {
    eng::SceneObject* root = engine.NewObject("WildTrees");
    const int order = land.Root().Int("wildOrder");
    const float inset = land.Root().Float("wildPressInset");
    int index = 0;
    for (const auto& w : land.Root().Array("wild")) {
        const auto cell = w.At("cell");
        const eng::Vec2 at = CellOf(grid, cell);
        eng::SceneObject* o = engine.NewObject("Wild" + std::to_string(index), root);
        o->tag = "Wild";
        o->SetPosition({at.x, at.y, 0.f});
        auto* sr = AddSprite(*o, w.At("sprite").NonEmptyString(), "Default", 0);
        // The press box stands on the cell and reaches up over the crown.
        const float width = grid.cellWidth - 2.f * inset;
        // The vertical offset puts the bottom of the box at the cell's lower corner. With a cell 2
        // wide and 1 high and an inset of 0.1, the box is 1.8 by 3.1 and reaches from -0.5 to 2.6.
        const float height = 1.6f * grid.cellWidth - inset;
        eng::Collider::AddBox(*o, {width, height}, {0.f, 0.5f * height - 0.5f * grid.cellHeight},
                              eng::ColliderRole::Press);
        auto* tree = o->AddComponent<ForsestTree>();
        tree->idWild = index;
        // The renderer was added with order 0; the configured order is handed over here, paired
        // with a reference to that renderer.
        tree->sprWild = {OrderPro{order, {RefOf(sr)}}};
        tree->foot = RefOf(AddFoot(engine, *o, CellDiamond(grid, 0.9f)));
        // Pushed once per tree, so idWild is also the index into WildPosition.
        wild.WildPosition.push_back(at);
        ++index;
    }
}

// Creates one object per scenery entry, with each variant as a child sprite on the same spot and
// at the same order. The manager is not involved.
void BuildScenery(eng::Engine& engine, const SceneLayout& land, const MapGrid& grid) {
    eng::SceneObject* root = engine.NewObject("Scenery");
    const int order = land.Root().Int("sceneryOrder");
    int index = 0;
    for (const auto& s : land.Root().Array("scenery")) {
        const auto cell = s.At("cell");
        const eng::Vec2 at = CellOf(grid, cell);
        eng::SceneObject* o = engine.NewObject("Change" + std::to_string(index++), root);
        o->tag = "Change";
        o->SetPosition({at.x, at.y, 0.f});
        // As with the trees, the box starts at the cell's lower corner: for a cell 2 wide and 1
        // high it is 1.6 by 2 and reaches from -0.5 to 1.5.
        eng::Collider::AddBox(*o, {grid.cellWidth * 0.8f, grid.cellWidth},
                              {0.f, 0.5f * grid.cellWidth - 0.5f * grid.cellHeight},
                              eng::ColliderRole::Press);
        AddFoot(engine, *o, CellDiamond(grid, 0.9f));
        auto* change = o->AddComponent<Change>();
        for (const auto& v : s.Array("variants")) {
            eng::SceneObject* variant = engine.NewObject("Variant", o);
            AddSprite(*variant, v.NonEmptyString(), "Default", BaseOrder(at.y) + order);
            change->ChangeGroup.push_back(variant->MakeRef());
        }
        if (change->ChangeGroup.size() < 2)
            s.At("variants").Fail("needs at least two variants");
        // The first variant can be selected only once ChangeGroup has been filled by the loop
        // above.
        change->ShowVariant(0);
    }
}

// Wraps an action on the manager as a button callback. The manager is looked up at the moment of
// the press and not captured, so a press while none exists does nothing. The action is copied into
// the callback, which can then outlive this call.
template <class F>
std::function<void()> Call(F f) {
    return [f] {
        if (ManagerWild::ins)
            f(*ManagerWild::ins);
    };
}

// Adds an empty outlined caption centred on a button. The returned text is stored in the manager,
// and callers pass the button's own size so the caption spans its whole face.
eng::UIText* Label(UiFactory& ui, eng::UIButton* button, const std::string& name, eng::Vec2 size) {
    auto* t = ui.Text(&button->Object(), name, "", 30.f, true, UiFactory::Centered(size), kCream);
    t->outlineColor = kBrown;
    t->outlineWidth = 2.f;
    return t;
}

/// The ribbon title both dialogs open with.
eng::UIText* Title(UiFactory& ui, eng::SceneObject* panel, const SceneLayout& land, const std::string& name) {
    // Both dialogs use the same ribbon rectangle, so changing PlotRibbon in the layout moves both
    // titles. The text is a child of the ribbon and takes its size, shifted by 8 units to sit on
    // the band.
    auto* ribbon = ui.Image(panel, name + "Ribbon", "ribbon", land.Ui("PlotRibbon"));
    auto* t = ui.Text(&ribbon->Object(), name, "", 38.f, true,
                      UiFactory::Centered(land.Ui("PlotRibbon").size, {0.f, -8.f}), kCream);
    t->outlineColor = kBrown;
    t->outlineWidth = 3.f;
    return t;
}

// Builds the purchase confirmation and the one-button note, storing in the manager the references
// it needs to fill in their texts and show them. Captions start empty, and both canvases share one
// sorting order.
void BuildDialogs(eng::Engine& engine, const SceneLayout& land, ManagerWild& wild) {
    UiFactory ui(engine);
    const int canvasOrder = land.Root().Int("canvasOrder");

    eng::SceneObject* confirm = ui.ModalCanvas("Comfirm", canvasOrder);
    auto* panel = ui.Image(confirm, "PlotPanel", "dialog_panel", land.Ui("PlotPanel"));
    eng::SceneObject* p = &panel->Object();
    wild.TitleText = RefOf(Title(ui, p, land, "TitleText"));
    auto* question = ui.Text(p, "DecriptionText", "", 32.f, true, land.Ui("PlotQuestion"), kBrown);
    question->wrap = true;
    wild.DecriptionText = RefOf(question);
    ui.Image(p, "PlotCoinIcon", "hud_coin", land.Ui("PlotCoinIcon"))->preserveAspect = true;
    wild.CoinBuyPlotText = RefOf(ui.Text(p, "CoinBuyPlotText", "", 40.f, true, land.Ui("PlotCoin"), kBrown));
    auto* back = ui.Button(p, "ButtonBack", "btn_red", land.Ui("ButtonBack"),
                           Call([](ManagerWild& w) { w.ButtonBack(); }));
    wild.ButtonBackText = RefOf(Label(ui, back, "ButtonBackText", land.Ui("ButtonBack").size));
    auto* agree = ui.Button(p, "ButtonAgree", "btn_green", land.Ui("ButtonAgree"),
                            Call([](ManagerWild& w) { w.ButtonAgree(); }));
    wild.ButtonConfirmText = RefOf(Label(ui, agree, "ButtonConfirmText", land.Ui("ButtonAgree").size));
    // Hidden once its contents are complete; the reference kept below is how the manager reaches
    // the dialog afterwards.
    confirm->SetActive(false);
    wild.Comfirm = confirm->MakeRef();

    eng::SceneObject* note = ui.ModalCanvas("Note", canvasOrder);
    // The note reuses the confirmation's panel rectangle, so a layout change to PlotPanel affects
    // both dialogs.
    auto* notePanel = ui.Image(note, "NotePanel", "dialog_panel", land.Ui("PlotPanel"));
    eng::SceneObject* n = &notePanel->Object();
    wild.TitleNoteText = RefOf(Title(ui, n, land, "TitleNoteText"));
    auto* info = ui.Text(n, "InformationNoteText", "", 32.f, true, land.Ui("NoteText"), kBrown);
    info->wrap = true;
    wild.InformationNoteText = RefOf(info);
    auto* ok = ui.Button(n, "ButtonConfirmNote", "btn_green", land.Ui("ButtonConfirmNote"),
                         Call([](ManagerWild& w) { w.ButtonConfirmNote(); }));
    wild.ConfirmNoteText = RefOf(Label(ui, ok, "ConfirmNoteText", land.Ui("ButtonConfirmNote").size));
    note->SetActive(false);
    wild.Note = note->MakeRef();
}

}  // namespace

// The land data is read from land.json in the directory of the layout passed in, and everything
// below uses that second layout. The grid must be the one the map itself is drawn with, or plots
// and trees will not line up with the ground.
void LandSceneBuilder::Build(eng::Engine& engine, const SceneLayout& layout, const MapGrid& grid) {
    const SceneLayout land = SceneLayout::Load(layout.Directory() + "/land.json");
    auto* wild = engine.NewObject("ManagerWild")->AddComponent<ManagerWild>();
    wild->IconUnlock = land.Root().At("iconUnlock").NonEmptyString();
    BuildPlots(engine, land, grid, *wild);
    BuildWildTrees(engine, land, grid, *wild);
    BuildScenery(engine, land, grid);
    BuildDialogs(engine, land, *wild);
}

}  // namespace farm
