/*
 * Redraws, each frame from scratch, the map cells around a foot that is being placed or moved.
 * Update gets the foot from Target, finds the cell under its centre and sorts the cells around it
 * into free, blocked or outlined by a shape test and a physics overlap. Tiles come from a pool
 * that only grows: drawn cells take them in order and the rest are switched off. Without a foot or
 * a map grid no cell is visited, so the lists stay empty and the tiles go dark.
 */
#include "shop/PlacementGrid.h"

#include <algorithm>
#include <cmath>

#include "camera/MainCamera.h"
#include "camera/MapGrid.h"
#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/Physics2D.h"
#include "engine/SceneObject.h"
#include "shop/ManagerShop.h"
#include "shop/Review.h"
#include "shop/ReviewFoot.h"

namespace farm {

namespace {

constexpr int kGridOrder = 5000;  // above every map cell, on the ground layer under every object

// Whether p lies inside a convex polygon given in either winding.
bool Inside(const std::vector<eng::Vec2>& poly, eng::Vec2 p) {
    float sign = 0.f;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const eng::Vec2 a = poly[i];
        const eng::Vec2 b = poly[(i + 1) % poly.size()];
        // The sign tells on which side of the edge a-b the point lies. Inside a convex polygon it
        // is the same for every edge, so the first nonzero sign is the reference and the winding
        // does not matter. Zero means the point is on the edge's line, which leaves the decision
        // to the other edges; border points thus count as inside.
        const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        if (cross == 0.f)
            continue;
        if (sign == 0.f)
            sign = cross;
        else if ((cross > 0.f) != (sign > 0.f))
            return false;
    }
    return true;
}

bool InsideShape(const eng::WorldShape& s, eng::Vec2 p) {
    switch (s.kind) {
        case eng::ShapeKind::Polygon:
            return Inside(s.points, p);
        case eng::ShapeKind::Box:
            return std::abs(p.x - s.center.x) <= s.halfSize.x && std::abs(p.y - s.center.y) <= s.halfSize.y;
        case eng::ShapeKind::Circle:
            return eng::Vec2::Distance(p, s.center) <= s.radius;
    }
    return false;
}

}  // namespace

eng::Collider* PlacementGrid::Target(bool& preview) const {
    preview = false;
    if (ManagerShop::ins)
        if (const Review* r = ManagerShop::ins->review.get();
            r && r->status == 0 && r->foot && r->foot->IsLive()) {
            // An unconfirmed preview wins over a moved object. Once it is building (status 1) its
            // foot is passed over here, and the search below skips it by its ReviewFoot.
            preview = true;
            return r->foot.get();
        }
    // A placed object being moved holds the camera; only then are the feet looked through (so a plain frame
    // allocates nothing). Its foot moves with a switched-on body.
    if (!MainCamera::instance || !MainCamera::instance->camLock)
        return nullptr;
    for (eng::Collider* c : GetEngine().FindAll<eng::Collider>()) {
        if (c->Tag() != "Foot" || !c->IsLive() || c->Object().GetComponent<ReviewFoot>())
            continue;
        if (const eng::KinematicBody* body = c->AttachedBody(); body && body->enabled)
            return c;
    }
    return nullptr;
}

eng::SpriteRenderer* PlacementGrid::Tile(std::size_t index) {
    // Update asks for indices from 0 upward without gaps, so a call adds at most one tile.
    while (tiles_.size() <= index) {
        eng::SceneObject* o = GetEngine().NewObject("GridCell", &Object());
        auto* sr = o->AddComponent<eng::SpriteRenderer>();
        sr->sortingLayer = "Ground";
        tiles_.push_back(sr->RefTo(sr));
    }
    return tiles_[index].get();
}

void PlacementGrid::Update(float) {
    outlined.clear();
    free.clear();
    blocked.clear();
    bool preview = false;
    eng::Collider* foot = MapGrid::ins ? Target(preview) : nullptr;
    std::size_t used = 0;
    if (foot) {
        const MapGrid& grid = *MapGrid::ins;
        const eng::WorldShape shape = foot->Shape();
        eng::Vec2 centre = shape.center;
        if (shape.kind == eng::ShapeKind::Polygon && !shape.points.empty()) {
            // For a polygon the mean of the corners is used instead of the shape's own centre:
            // (0,0), (2,1), (4,0), (2,-1) give (2,0).
            centre = {};
            for (const eng::Vec2& q : shape.points) centre += q;
            centre = centre * (1.f / static_cast<float>(shape.points.size()));
        }
        // A centre off the map falls back to the cell at its snapped position, and failing that to
        // a default cell.
        const CellCoord home =
            grid.CellAt(centre).value_or(grid.CellAt(grid.Snap(centre)).value_or(CellCoord{}));
        const int c0 = home.c;
        const int r0 = home.r;
        // Half the cell's width, shrunk: a width of 2 at scale 0.9 gives 0.9. The gap left at the
        // border keeps a foot on the neighbouring cell from marking this one as taken.
        const float hx = grid.cellWidth * 0.5f * footScale;
        const float hy = grid.cellHeight * 0.5f * footScale;
        // One ring more than reach is tested, so that a large foot still gets its cells coloured
        // there; outlines stop at reach. With reach 2 and home column 5, columns 2 to 8 are tested
        // and 3 to 7 can be outlined. The bounds are cut to the map.
        for (int r = std::max(0, r0 - reach - 1); r <= std::min(grid.rows - 1, r0 + reach + 1); ++r)
            for (int c = std::max(0, c0 - reach - 1); c <= std::min(grid.columns - 1, c0 + reach + 1); ++c) {
                const eng::Vec2 at = grid.CellCenter({c, r});
                std::string sprite;
                if (InsideShape(shape, at)) {
                    // The foot rule on this cell alone: another foot (for a preview, not another preview's).
                    eng::WorldShape cell;
                    cell.kind = eng::ShapeKind::Polygon;
                    cell.points = {
                        {at.x - hx, at.y}, {at.x, at.y + hy}, {at.x + hx, at.y}, {at.x, at.y - hy}};
                    bool taken = false;
                    for (eng::Collider* other : GetEngine().Physics().OverlapTag(cell, "Foot")) {
                        // The foot being placed overlaps the very cells it covers, so it must not
                        // count against itself.
                        if (other == foot)
                            continue;
                        if (preview && other->Object().GetComponent<ReviewFoot>())
                            continue;
                        taken = true;
                        break;
                    }
                    (taken ? blocked : free).push_back(at);
                    sprite = taken ? "grid_blocked" : "grid_free";
                } else if (std::abs(c - c0) <= reach && std::abs(r - r0) <= reach) {
                    outlined.push_back(at);
                    sprite = "grid_outline";
                } else {
                    continue;
                }
                // Skipped cells never get here, so used counts drawn cells and is also the next
                // free pool index.
                eng::SpriteRenderer* sr = Tile(used++);
                sr->sprite = sprite;
                // Filled cells lie one step above the outlines, so a neighbour's outline does not
                // cover their edge.
                sr->order = kGridOrder + (sprite == "grid_outline" ? 0 : 1);
                sr->Object().SetPosition({at.x, at.y, 0.f});
                sr->Object().SetActive(true);
            }
    }
    for (std::size_t i = used; i < tiles_.size(); ++i)
        if (tiles_[i] && tiles_[i]->Object().ActiveSelf())
            tiles_[i]->Object().SetActive(false);
}

}  // namespace farm
