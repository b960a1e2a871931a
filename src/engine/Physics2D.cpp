#include "engine/Physics2D.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <tuple>

#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/SortingLayers.h"

namespace eng {

namespace {

// Penetration up to this depth (world units) is touching, not overlapping: cells laid edge to edge and
// feet standing side by side must not report each other through rounding.
constexpr double kEpsilon = 1e-5;
constexpr float kCellSize = 1.f;
// A collider wider than this many grid cells is tested against every body instead of being hashed.
constexpr long kMaxCellsPerCollider = 64;

struct Aabb {
    float minX = 0.f, minY = 0.f, maxX = 0.f, maxY = 0.f;
};

Aabb BoundsOf(const WorldShape& s) {
    switch (s.kind) {
        case ShapeKind::Box:
            return {s.center.x - s.halfSize.x, s.center.y - s.halfSize.y, s.center.x + s.halfSize.x,
                    s.center.y + s.halfSize.y};
        case ShapeKind::Circle:
            return {s.center.x - s.radius, s.center.y - s.radius, s.center.x + s.radius,
                    s.center.y + s.radius};
        case ShapeKind::Polygon:
            break;
    }
    if (s.points.empty())
        return {s.center.x, s.center.y, s.center.x, s.center.y};
    Aabb b{s.points[0].x, s.points[0].y, s.points[0].x, s.points[0].y};
    for (Vec2 p : s.points) {
        b.minX = std::min(b.minX, p.x);
        b.minY = std::min(b.minY, p.y);
        b.maxX = std::max(b.maxX, p.x);
        b.maxY = std::max(b.maxY, p.y);
    }
    return b;
}

// Inclusive on purpose: it only filters, the exact test decides.
bool BoundsTouch(const Aabb& a, const Aabb& b) {
    return a.minX <= b.maxX && b.minX <= a.maxX && a.minY <= b.maxY && b.minY <= a.maxY;
}

struct PolyView {
    const Vec2* pts = nullptr;
    std::size_t n = 0;
    Vec2 operator[](std::size_t i) const { return pts[i]; }
};

std::array<Vec2, 4> BoxCorners(const WorldShape& s) {
    const Vec2 c = s.center;
    const Vec2 h = s.halfSize;
    return {Vec2{c.x - h.x, c.y - h.y}, Vec2{c.x + h.x, c.y - h.y}, Vec2{c.x + h.x, c.y + h.y},
            Vec2{c.x - h.x, c.y + h.y}};
}

double Cross(double ax, double ay, double bx, double by) {
    return ax * by - ay * bx;
}

double SignedArea2(PolyView p) {
    double a = 0.0;
    for (std::size_t i = 0; i < p.n; ++i) {
        const Vec2 u = p[i];
        const Vec2 v = p[(i + 1) % p.n];
        a += Cross(u.x, u.y, v.x, v.y);
    }
    return a;
}

// Degenerate polygons (fewer than three points or no area) have no inside and overlap nothing.
bool HasArea(PolyView p) {
    return p.n >= 3 && std::fabs(SignedArea2(p)) > 1e-12;
}

void Project(PolyView p, double ax, double ay, double& lo, double& hi) {
    lo = std::numeric_limits<double>::max();
    hi = std::numeric_limits<double>::lowest();
    for (std::size_t i = 0; i < p.n; ++i) {
        const double d = p[i].x * ax + p[i].y * ay;
        lo = std::min(lo, d);
        hi = std::max(hi, d);
    }
}

// True when one of the edge normals of `edges` separates a and b by more than a touch.
bool SeparatedByEdgesOf(PolyView edges, PolyView a, PolyView b) {
    for (std::size_t i = 0; i < edges.n; ++i) {
        const Vec2 u = edges[i];
        const Vec2 v = edges[(i + 1) % edges.n];
        const double ex = double(v.x) - u.x;
        const double ey = double(v.y) - u.y;
        const double len = std::sqrt(ex * ex + ey * ey);
        if (len < 1e-12)
            continue;
        const double ax = -ey / len;
        const double ay = ex / len;
        double aLo = 0, aHi = 0, bLo = 0, bHi = 0;
        Project(a, ax, ay, aLo, aHi);
        Project(b, ax, ay, bLo, bHi);
        if (std::min(aHi, bHi) - std::max(aLo, bLo) <= kEpsilon)
            return true;
    }
    return false;
}

bool PolygonsOverlap(PolyView a, PolyView b) {
    if (!HasArea(a) || !HasArea(b))
        return false;
    return !SeparatedByEdgesOf(a, a, b) && !SeparatedByEdgesOf(b, a, b);
}

double SegmentDistance(double px, double py, Vec2 a, Vec2 b) {
    const double ex = double(b.x) - a.x;
    const double ey = double(b.y) - a.y;
    const double len2 = ex * ex + ey * ey;
    double t = len2 > 0.0 ? ((px - a.x) * ex + (py - a.y) * ey) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const double dx = px - (a.x + t * ex);
    const double dy = py - (a.y + t * ey);
    return std::sqrt(dx * dx + dy * dy);
}

// Inside (boundary included) for either winding.
bool PolygonContains(PolyView p, double px, double py) {
    if (!HasArea(p))
        return false;
    const double sign = SignedArea2(p) > 0 ? 1.0 : -1.0;
    for (std::size_t i = 0; i < p.n; ++i) {
        const Vec2 u = p[i];
        const Vec2 v = p[(i + 1) % p.n];
        if (sign * Cross(double(v.x) - u.x, double(v.y) - u.y, px - u.x, py - u.y) < 0.0)
            return false;
    }
    return true;
}

bool CirclePolygonOverlap(Vec2 center, double r, PolyView p) {
    if (!HasArea(p))
        return false;
    double nearest = std::numeric_limits<double>::max();
    for (std::size_t i = 0; i < p.n; ++i)
        nearest = std::min(nearest, SegmentDistance(center.x, center.y, p[i], p[(i + 1) % p.n]));
    const double penetration = PolygonContains(p, center.x, center.y) ? r + nearest : r - nearest;
    return penetration > kEpsilon;
}

bool BoxesOverlap(const WorldShape& a, const WorldShape& b) {
    const double ox = std::min(double(a.center.x) + a.halfSize.x, double(b.center.x) + b.halfSize.x) -
                      std::max(double(a.center.x) - a.halfSize.x, double(b.center.x) - b.halfSize.x);
    const double oy = std::min(double(a.center.y) + a.halfSize.y, double(b.center.y) + b.halfSize.y) -
                      std::max(double(a.center.y) - a.halfSize.y, double(b.center.y) - b.halfSize.y);
    return ox > kEpsilon && oy > kEpsilon;
}

bool CirclesOverlap(const WorldShape& a, const WorldShape& b) {
    const double dx = double(a.center.x) - b.center.x;
    const double dy = double(a.center.y) - b.center.y;
    return double(a.radius) + b.radius - std::sqrt(dx * dx + dy * dy) > kEpsilon;
}

PolyView ViewOf(const WorldShape& s, std::array<Vec2, 4>& corners) {
    if (s.kind == ShapeKind::Box) {
        corners = BoxCorners(s);
        return {corners.data(), corners.size()};
    }
    return {s.points.data(), s.points.size()};
}

struct Hit {
    Collider* collider;
    std::uint64_t serial;
};

}  // namespace

// --- grid cells ----------------------------------------------------------------------------------

namespace {

struct CellRange {
    long x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    bool tooLarge = false;
};

long CellOf(float v) {
    // Clamped so that absurd coordinates cannot overflow; such colliders end up "too large" anyway.
    const double c = std::floor(double(v) / kCellSize);
    return long(std::clamp(c, -1e9, 1e9));
}

CellRange CellsOf(const Aabb& b) {
    if (!std::isfinite(b.minX) || !std::isfinite(b.minY) || !std::isfinite(b.maxX) || !std::isfinite(b.maxY))
        return {0, 0, -1, -1, true};
    CellRange r{CellOf(b.minX), CellOf(b.minY), CellOf(b.maxX), CellOf(b.maxY), false};
    r.tooLarge = (r.x1 - r.x0 + 1) * (r.y1 - r.y0 + 1) > kMaxCellsPerCollider;
    return r;
}

std::uint64_t CellKey(long x, long y) {
    return (std::uint64_t(std::uint32_t(x)) << 32) | std::uint32_t(y);
}

// Cell key -> the cell's place in a list, open-addressed with linear probing. The grid is asked for
// every cell a collider covers, and a node map's lookup cost more than the rest of placing it. Cells
// are never taken out, as they never were.
class CellIndex {
  public:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    std::uint32_t Find(std::uint64_t key) const {
        if (table_.empty())
            return kNone;
        for (std::size_t i = Home(key);; i = (i + 1) & Mask()) {
            const Entry& e = table_[i];
            if (e.place == kNone)
                return kNone;
            if (e.key == key)
                return e.place;
        }
    }
    /// The key's place, given `next` when the key is new (then `added` is set).
    std::uint32_t FindOrAdd(std::uint64_t key, std::uint32_t next, bool& added) {
        if ((count_ + 1) * 2 > table_.size())
            Grow();
        std::size_t i = Home(key);
        for (;; i = (i + 1) & Mask()) {
            if (table_[i].place == kNone)
                break;
            if (table_[i].key == key) {
                added = false;
                return table_[i].place;
            }
        }
        table_[i] = {key, next};
        ++count_;
        added = true;
        return next;
    }

  private:
    struct Entry {
        std::uint64_t key = 0;
        std::uint32_t place = kNone;
    };
    std::size_t Mask() const { return table_.size() - 1; }
    std::size_t Home(std::uint64_t key) const {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & Mask();
    }
    void Grow() {
        std::vector<Entry> old(std::max<std::size_t>(256, table_.size() * 2));
        old.swap(table_);
        count_ = 0;
        bool added = false;
        for (const Entry& e : old)
            if (e.place != kNone)
                FindOrAdd(e.key, e.place, added);
    }

    std::vector<Entry> table_;  // a power of two in size, at most half full
    std::size_t count_ = 0;
};

// Collider -> its slot, an open-addressed table: a farm registers thousands of colliders, and a node
// map paid a heap allocation for each. Linear probing; an erase shifts the run back, so no tombstones.
class SlotIndex {
  public:
    const std::uint32_t* Find(const Collider* c) const {
        if (table_.empty())
            return nullptr;
        for (std::size_t i = Home(c);; i = (i + 1) & Mask()) {
            const Entry& e = table_[i];
            if (e.key == c)
                return &e.slot;
            if (!e.key)
                return nullptr;
        }
    }
    bool Contains(const Collider* c) const { return Find(c) != nullptr; }
    void Insert(const Collider* c, std::uint32_t slot) {
        if ((count_ + 1) * 4 > table_.size() * 3)
            Grow();
        std::size_t i = Home(c);
        while (table_[i].key && table_[i].key != c) i = (i + 1) & Mask();
        if (!table_[i].key)
            ++count_;
        table_[i] = {c, slot};
    }
    void Erase(const Collider* c) {
        if (table_.empty())
            return;
        std::size_t i = Home(c);
        while (table_[i].key != c) {
            if (!table_[i].key)
                return;
            i = (i + 1) & Mask();
        }
        // Entries after the hole that may not probe past it move into it.
        for (std::size_t j = (i + 1) & Mask(); table_[j].key; j = (j + 1) & Mask()) {
            const std::size_t home = Home(table_[j].key);
            const bool homeInHoleToJ = i <= j ? (home > i && home <= j) : (home > i || home <= j);
            if (!homeInHoleToJ) {
                table_[i] = table_[j];
                i = j;
            }
        }
        table_[i] = {};
        --count_;
    }

  private:
    struct Entry {
        const Collider* key = nullptr;
        std::uint32_t slot = 0;
    };
    std::size_t Mask() const { return table_.size() - 1; }
    std::size_t Home(const Collider* c) const {
        const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(c));
        return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 32) & Mask();
    }
    void Grow() {
        std::vector<Entry> old(std::max<std::size_t>(64, table_.size() * 2));
        old.swap(table_);
        count_ = 0;
        for (const Entry& e : old)
            if (e.key)
                Insert(e.key, e.slot);
    }

    std::vector<Entry> table_;  // a power of two in size
    std::size_t count_ = 0;
};

}  // namespace

// --- registry and contact state ------------------------------------------------------------------

// Contacts are kept from one evaluation to the next. A collider is looked at again only when it may have
// changed, as it reports: its object or an ancestor moved, scaled or changed parent (SceneObject), it was
// added, activated, deactivated, destroyed or switched on or off, its shape was edited (Collider), or a
// body over it appeared or was switched (KinematicBody). Pairs of two unchanged colliders keep their
// state, so a standing farm costs nothing here.
struct Physics2D::Impl {
    explicit Impl(Engine& e) : engine(e) {}

    struct Slot {
        Collider* collider = nullptr;  // nullptr: a free slot
        std::uint64_t serial = 0;      // registration order; breaks ties and detects a reused address
        bool dirty = false;            // to be looked at in the next evaluation
        bool stale = false;            // changed since it was last placed (an overlap query places it early)
        // What contacts were last found from; only a live trigger is hashed.
        bool hashed = false;
        CellRange cells;
        KinematicBody* body = nullptr;
        WorldShape shape;
        Aabb box;
    };
    struct Pair {
        std::uint64_t lo, hi;  // serials, lo < hi
        Collider* a;           // the collider with serial lo
        Collider* b;
        std::uint32_t slotA, slotB;
        bool enteredA = false;  // a's object was told about the start
        bool enteredB = false;
    };
    enum class EventState { Waiting, Running, Done };
    struct Event {
        bool enter;
        Collider* mine;
        Collider* other;
        std::uint64_t mineSerial, otherSerial;
        EventState state = EventState::Waiting;
        std::uint64_t mineSequence = 0, otherSequence = 0;  // of the objects, for the delivery order
    };

    Engine& engine;
    std::vector<Slot> slots;
    std::vector<std::uint32_t> freeSlots;
    SlotIndex index;  // collider -> its slot
    std::uint64_t nextSerial = 1;
    std::vector<std::uint32_t> dirty;  // slots marked dirty, each once
    // Slots changed since they were last placed: each overlap query places them, and a farm's first frame
    // asks hundreds while thousands of new colliders wait in the dirty list.
    std::vector<std::uint32_t> staleSlots;
    std::vector<SceneObject*> moved;  // objects whose transform changed since the last evaluation
    // A cell's hashed slots, those with a body apart: a collider without one only pairs with those, and
    // most of a farm stands without one.
    struct Cell {
        std::vector<std::uint32_t> plain, bodied;
    };
    CellIndex gridIndex;  // cell key -> its place in grid
    std::vector<Cell> grid;

    Cell* FindCell(long x, long y) {
        const std::uint32_t place = gridIndex.Find(CellKey(x, y));
        return place == CellIndex::kNone ? nullptr : &grid[place];
    }
    Cell& CellAt(long x, long y) {
        bool added = false;
        const std::uint32_t place = gridIndex.FindOrAdd(CellKey(x, y), std::uint32_t(grid.size()), added);
        if (added)
            grid.emplace_back();
        return grid[place];
    }
    std::vector<std::uint32_t> oversized;  // hashed slots too large for the grid
    std::vector<Pair> pairs;               // sorted by (lo, hi)
    std::vector<Event> pending;
    bool evaluating = false;

    // Scratch kept between evaluations so that a steady frame allocates nothing.
    std::vector<Pair> found, nextPairs;
    std::vector<std::uint32_t> stamp;
    std::uint32_t stampNow = 0;
    std::vector<Hit> hits;

    bool Registered(const Collider* c, std::uint64_t serial) const {
        const std::uint32_t* s = index.Find(c);
        return s && slots[*s].serial == serial;
    }

    void MarkDirty(std::uint32_t s) {
        if (!slots[s].stale) {
            slots[s].stale = true;
            staleSlots.push_back(s);
        }
        if (slots[s].dirty)
            return;
        slots[s].dirty = true;
        dirty.push_back(s);
    }

    void MarkDirty(const Collider* c) {
        if (const std::uint32_t* s = index.Find(c))
            MarkDirty(*s);
    }

    // Every registered collider of the object and its descendants.
    void MarkTree(const SceneObject& o) {
        for (const auto& c : o.Components())
            if (c && c->IsCollider())
                MarkDirty(static_cast<const Collider*>(c.get()));
        for (const SceneObject* child : o.Children()) MarkTree(*child);
    }

    void Unhash(std::uint32_t s) {
        Slot& slot = slots[s];
        if (!slot.hashed)
            return;
        slot.hashed = false;
        auto drop = [s](std::vector<std::uint32_t>& v) {
            auto it = std::find(v.begin(), v.end(), s);
            if (it != v.end()) {
                *it = v.back();
                v.pop_back();
            }
        };
        if (slot.cells.tooLarge) {
            drop(oversized);
            return;
        }
        for (long y = slot.cells.y0; y <= slot.cells.y1; ++y)
            for (long x = slot.cells.x0; x <= slot.cells.x1; ++x)
                if (Cell* cell = FindCell(x, y))
                    drop(slot.body ? cell->bodied : cell->plain);
    }

    void Hash(std::uint32_t s) {
        Slot& slot = slots[s];
        slot.hashed = true;
        slot.cells = CellsOf(slot.box);
        if (slot.cells.tooLarge) {
            oversized.push_back(s);
            return;
        }
        for (long y = slot.cells.y0; y <= slot.cells.y1; ++y)
            for (long x = slot.cells.x0; x <= slot.cells.x1; ++x) {
                Cell& cell = CellAt(x, y);
                (slot.body ? cell.bodied : cell.plain).push_back(s);
            }
    }

    Pair* FindPair(std::uint64_t lo, std::uint64_t hi) {
        auto it = std::lower_bound(pairs.begin(), pairs.end(), std::make_pair(lo, hi),
                                   [](const Pair& p, const std::pair<std::uint64_t, std::uint64_t>& k) {
                                       return std::tie(p.lo, p.hi) < std::tie(k.first, k.second);
                                   });
        return (it != pairs.end() && it->lo == lo && it->hi == hi) ? &*it : nullptr;
    }

    /// Calls every enabled component of mine's object while stillDue() holds; each call may change
    /// anything, so the list is copied and the condition checked before every call.
    template <class StillDue>
    void Send(Collider& mine, Collider& other, bool enter, StillDue stillDue) {
        std::vector<Component*> targets;
        targets.reserve(mine.Object().Components().size());
        for (const auto& c : mine.Object().Components()) targets.push_back(c.get());
        for (Component* t : targets) {
            if (!stillDue())
                return;
            if (!t->enabled)
                continue;
            if (enter)
                t->OnTriggerEnter(mine, other);
            else
                t->OnTriggerExit(mine, other);
            engine.FlushRestores();
        }
    }

    static bool LiveWithBody(const Collider& c, KinematicBody*& body);
    void CollectChanges();
    void Refresh();
    void FindOverlaps();
    void Dispatch(std::size_t k);
};

// Collider::IsLive and Collider::AttachedBody in one walk up the parents: each placing asks both.
bool Physics2D::Impl::LiveWithBody(const Collider& c, KinematicBody*& body) {
    body = nullptr;
    if (c.Object().IsDestroyed() || !c.enabled)
        return false;
    for (const SceneObject* o = &c.Object(); o; o = o->Parent()) {
        if (!o->ActiveSelf())
            return false;
        if (body)
            continue;
        for (const auto& component : o->Components())
            if (component && component->IsBody() && component->enabled) {
                body = static_cast<KinematicBody*>(component.get());
                break;
            }
    }
    return true;
}

// What changed since the last evaluation becomes the dirty list.
void Physics2D::Impl::CollectChanges() {
    for (SceneObject* o : moved) {
        o->moveQueued_ = false;
        MarkTree(*o);
    }
    moved.clear();
}

// Each dirty collider changed since it was last placed takes its place anew: a live trigger is hashed
// where it stands now.
void Physics2D::Impl::Refresh() {
    for (std::uint32_t s : staleSlots) {
        Slot& slot = slots[s];
        if (!slot.stale)
            continue;
        slot.stale = false;
        Unhash(s);
        Collider& c = *slot.collider;
        if (c.role != ColliderRole::Trigger || !LiveWithBody(c, slot.body))
            continue;
        c.ShapeInto(slot.shape);
        slot.box = BoundsOf(slot.shape);
        Hash(s);
    }
    staleSlots.clear();
}

// The pairs of two unchanged colliders carry over; each dirty live trigger looks up the cells it covers
// (and the oversized ones) for its partners. A pair of two dirty ones is kept from the lower slot.
void Physics2D::Impl::FindOverlaps() {
    found.clear();
    for (const Pair& p : pairs)
        if (!slots[p.slotA].dirty && !slots[p.slotB].dirty)
            found.push_back(p);
    if (stamp.size() < slots.size())
        stamp.resize(slots.size(), 0);
    for (std::uint32_t i : dirty) {
        const Slot& a = slots[i];
        if (!a.hashed)
            continue;
        if (++stampNow == 0) {
            std::fill(stamp.begin(), stamp.end(), 0);
            stampNow = 1;
        }
        auto consider = [&](std::uint32_t j) {
            if (j == i || stamp[j] == stampNow)
                return;
            stamp[j] = stampNow;
            const Slot& b = slots[j];
            if (!b.hashed || (!a.body && !b.body) || a.body == b.body || (b.dirty && j < i))
                return;
            if (!BoundsTouch(a.box, b.box) || !Overlap(a.shape, b.shape))
                return;
            const bool aFirst = a.serial < b.serial;
            found.push_back(aFirst ? Pair{a.serial, b.serial, a.collider, b.collider, i, j}
                                   : Pair{b.serial, a.serial, b.collider, a.collider, j, i});
        };
        if (a.cells.tooLarge) {
            for (std::uint32_t j = 0; j < slots.size(); ++j) consider(j);
            continue;
        }
        for (long y = a.cells.y0; y <= a.cells.y1; ++y)
            for (long x = a.cells.x0; x <= a.cells.x1; ++x)
                if (const Cell* cell = FindCell(x, y)) {
                    for (std::uint32_t j : cell->bodied) consider(j);
                    if (a.body)
                        for (std::uint32_t j : cell->plain) consider(j);
                }
        for (std::uint32_t j : oversized) consider(j);
    }
    for (std::uint32_t s : dirty) slots[s].dirty = false;
    dirty.clear();
    std::sort(found.begin(), found.end(),
              [](const Pair& p, const Pair& q) { return std::tie(p.lo, p.hi) < std::tie(q.lo, q.hi); });
}

void Physics2D::Impl::Dispatch(std::size_t k) {
    const Event ev = pending[k];
    if (ev.state != EventState::Waiting)
        return;
    if (!Registered(ev.mine, ev.mineSerial) || !Registered(ev.other, ev.otherSerial))
        return;
    if (!ev.mine->IsLive())
        return;
    if (ev.enter) {
        if (!ev.other->IsLive())
            return;
        const bool mineIsLo = ev.mineSerial < ev.otherSerial;
        Pair* p =
            mineIsLo ? FindPair(ev.mineSerial, ev.otherSerial) : FindPair(ev.otherSerial, ev.mineSerial);
        if (!p)
            return;
        (mineIsLo ? p->enteredA : p->enteredB) = true;
    }
    pending[k].state = EventState::Running;
    Send(*ev.mine, *ev.other, ev.enter, [&] {
        return pending[k].state == EventState::Running && Registered(ev.mine, ev.mineSerial) &&
               Registered(ev.other, ev.otherSerial) && ev.mine->IsLive() && (!ev.enter || ev.other->IsLive());
    });
    pending[k].state = EventState::Done;
}

// --- public --------------------------------------------------------------------------------------

Physics2D::Physics2D(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {}

Physics2D::~Physics2D() {
    for (SceneObject* o : impl_->moved) o->moveQueued_ = false;
}

void Physics2D::Add(Collider* c) {
    Impl& m = *impl_;
    if (!c || m.index.Contains(c))
        return;
    std::uint32_t s = 0;
    if (!m.freeSlots.empty()) {
        s = m.freeSlots.back();
        m.freeSlots.pop_back();
    } else {
        s = std::uint32_t(m.slots.size());
        m.slots.emplace_back();
    }
    Impl::Slot& slot = m.slots[s];
    slot.collider = c;
    slot.serial = m.nextSerial++;
    slot.hashed = false;
    slot.body = nullptr;
    m.index.Insert(c, s);
    m.MarkDirty(s);
}

void Physics2D::Remove(Collider* c) {
    Impl& m = *impl_;
    const std::uint32_t* found = m.index.Find(c);
    if (!found)
        return;
    const std::uint32_t slot = *found;
    const std::uint64_t serial = m.slots[slot].serial;
    m.index.Erase(c);
    m.Unhash(slot);
    if (m.slots[slot].dirty)
        m.dirty.erase(std::find(m.dirty.begin(), m.dirty.end(), slot));
    m.slots[slot].dirty = false;
    m.slots[slot].stale = false;
    m.slots[slot].collider = nullptr;
    m.freeSlots.push_back(slot);

    // The partners that were told about a start hear about the end now; c itself is going away and
    // hears nothing. Nothing here touches c's object, which may be half torn down.
    std::vector<Hit> partners;
    for (Impl::Event& ev : m.pending) {
        if (ev.state == Impl::EventState::Done)
            continue;
        const bool mine = ev.mine == c && ev.mineSerial == serial;
        const bool other = ev.other == c && ev.otherSerial == serial;
        if (!mine && !other)
            continue;
        // An end still waiting for its turn is delivered with the others below.
        if (other && !ev.enter && ev.state == Impl::EventState::Waiting)
            partners.push_back({ev.mine, ev.mineSerial});
        ev.state = Impl::EventState::Done;
    }
    auto kept = std::remove_if(m.pairs.begin(), m.pairs.end(), [&](const Impl::Pair& p) {
        if (p.lo == serial && p.a == c) {
            if (p.enteredB)
                partners.push_back({p.b, p.hi});
            return true;
        }
        if (p.hi == serial && p.b == c) {
            if (p.enteredA)
                partners.push_back({p.a, p.lo});
            return true;
        }
        return false;
    });
    m.pairs.erase(kept, m.pairs.end());

    std::erase_if(partners,
                  [&](const Hit& h) { return !m.Registered(h.collider, h.serial) || !h.collider->IsLive(); });
    std::sort(partners.begin(), partners.end(), [](const Hit& p, const Hit& q) {
        return std::make_pair(p.collider->Object().Sequence(), p.serial) <
               std::make_pair(q.collider->Object().Sequence(), q.serial);
    });
    for (const Hit& h : partners) {
        if (!m.Registered(h.collider, h.serial) || !h.collider->IsLive())
            continue;
        m.Send(*h.collider, *c, false,
               [&] { return m.Registered(h.collider, h.serial) && h.collider->IsLive(); });
    }
}

void Physics2D::Changed(const Collider* c) {
    impl_->MarkDirty(c);
}

void Physics2D::Moved(SceneObject* o) {
    if (o->moveQueued_)
        return;
    o->moveQueued_ = true;
    impl_->moved.push_back(o);
}

void Physics2D::Forget(SceneObject* o) {
    if (!o->moveQueued_)
        return;
    o->moveQueued_ = false;
    std::erase(impl_->moved, o);
}

void Physics2D::BodyChanged(const KinematicBody* body) {
    impl_->MarkTree(body->Object());
}

void Physics2D::EvaluateContacts() {
    Impl& m = *impl_;
    if (m.evaluating)
        return;  // a callback stepping the engine again must not restart the delivery
    m.CollectChanges();
    bool startsOwed = false;
    for (const Impl::Pair& p : m.pairs) startsOwed = startsOwed || !p.enteredA || !p.enteredB;
    if (m.dirty.empty() && !startsOwed)
        return;  // nothing changed and nobody waits for a start: the contacts stand as they are
    m.evaluating = true;
    m.Refresh();
    m.FindOverlaps();

    // Merge the previous pairs with the ones found now. A pair that continues keeps what its sides were
    // told; a side that missed its start (it died or went quiet meanwhile) hears it once it is live.
    // Both built in storage kept from the last frame, so a frame allocates nothing here.
    std::vector<Impl::Pair>& next = m.nextPairs;
    next.clear();
    next.reserve(m.found.size());
    std::vector<Impl::Event>& events = m.pending;
    events.clear();
    auto startEvents = [&](const Impl::Pair& p) {
        if (!p.enteredA)
            events.push_back({true, p.a, p.b, p.lo, p.hi});
        if (!p.enteredB)
            events.push_back({true, p.b, p.a, p.hi, p.lo});
    };
    std::size_t i = 0, j = 0;
    while (i < m.pairs.size() || j < m.found.size()) {
        const bool takeOld =
            j == m.found.size() || (i < m.pairs.size() && std::tie(m.pairs[i].lo, m.pairs[i].hi) <
                                                              std::tie(m.found[j].lo, m.found[j].hi));
        const bool takeNew =
            i == m.pairs.size() || (j < m.found.size() && std::tie(m.found[j].lo, m.found[j].hi) <
                                                              std::tie(m.pairs[i].lo, m.pairs[i].hi));
        if (takeOld) {
            const Impl::Pair& p = m.pairs[i++];
            if (p.enteredA)
                events.push_back({false, p.a, p.b, p.lo, p.hi});
            if (p.enteredB)
                events.push_back({false, p.b, p.a, p.hi, p.lo});
        } else if (takeNew) {
            next.push_back(m.found[j++]);
            startEvents(next.back());
        } else {
            next.push_back(m.pairs[i++]);
            ++j;
            startEvents(next.back());
        }
    }
    m.pairs.swap(next);

    // Ends before starts; each side in the order its objects were created, then its colliders.
    for (Impl::Event& e : events) {
        e.mineSequence = e.mine->Object().Sequence();
        e.otherSequence = e.other->Object().Sequence();
    }
    std::sort(events.begin(), events.end(), [](const Impl::Event& p, const Impl::Event& q) {
        return std::make_tuple(p.enter, p.mineSequence, p.mineSerial, p.otherSequence, p.otherSerial) <
               std::make_tuple(q.enter, q.mineSequence, q.mineSerial, q.otherSequence, q.otherSerial);
    });
    for (std::size_t k = 0; k < m.pending.size(); ++k) m.Dispatch(k);
    m.pending.clear();
    m.evaluating = false;
}

Collider* Physics2D::RaycastPoint(Vec2 world) const {
    Collider* best = nullptr;
    SortKey bestKey;
    std::uint64_t bestSerial = 0;
    for (const Impl::Slot& e : impl_->slots) {
        Collider* c = e.collider;
        if (!c || c->role != ColliderRole::Press || !c->IsLive() || !Contains(c->Shape(), world))
            continue;
        const SortKey k = SortKeyOf(c->Object());
        // Higher key wins; between colliders of one object the first added does.
        if (!best || bestKey < k || (!(k < bestKey) && e.serial < bestSerial)) {
            best = c;
            bestKey = k;
            bestSerial = e.serial;
        }
    }
    return best;
}

std::vector<Collider*> Physics2D::OverlapTag(const WorldShape& shape, const std::string& tag) const {
    Impl& m = *impl_;
    // The reported moves and changes are applied first, so that the grid holds every live trigger where it
    // stands now; the colliders stay dirty and the next evaluation still looks at them.
    m.CollectChanges();
    m.Refresh();
    std::vector<Hit>& hits = m.hits;  // kept: land pieces ask this by the hundred on a farm's first frame
    hits.clear();
    const Aabb box = BoundsOf(shape);
    const CellRange cells = CellsOf(box);
    if (m.stamp.size() < m.slots.size())
        m.stamp.resize(m.slots.size(), 0);
    if (++m.stampNow == 0) {
        std::fill(m.stamp.begin(), m.stamp.end(), 0);
        m.stampNow = 1;
    }
    auto consider = [&](std::uint32_t j) {
        if (m.stamp[j] == m.stampNow)
            return;
        m.stamp[j] = m.stampNow;
        const Impl::Slot& e = m.slots[j];
        Collider* c = e.collider;
        // The bounds first: most of a cell's colliders are beside the shape, and theirs are at hand.
        if (!e.hashed || !c || !BoundsTouch(box, e.box))
            return;
        if (c->role != ColliderRole::Trigger || c->Tag() != tag || !c->IsLive())
            return;
        if (Overlap(shape, e.shape))
            hits.push_back({c, e.serial});
    };
    if (cells.tooLarge) {
        for (std::uint32_t j = 0; j < m.slots.size(); ++j) consider(j);
    } else {
        for (long y = cells.y0; y <= cells.y1; ++y)
            for (long x = cells.x0; x <= cells.x1; ++x)
                if (const Impl::Cell* cell = m.FindCell(x, y)) {
                    for (std::uint32_t j : cell->plain) consider(j);
                    for (std::uint32_t j : cell->bodied) consider(j);
                }
        for (std::uint32_t j : m.oversized) consider(j);
    }
    std::sort(hits.begin(), hits.end(), [](const Hit& p, const Hit& q) {
        return std::make_pair(p.collider->Object().Sequence(), p.serial) <
               std::make_pair(q.collider->Object().Sequence(), q.serial);
    });
    std::vector<Collider*> out;
    out.reserve(hits.size());
    for (const Hit& h : hits) out.push_back(h.collider);
    return out;
}

std::size_t Physics2D::ContactCount() const {
    return impl_->pairs.size();
}

bool Physics2D::Overlap(const WorldShape& a, const WorldShape& b) {
    if (a.kind == ShapeKind::Box && b.kind == ShapeKind::Box)
        return BoxesOverlap(a, b);
    if (a.kind == ShapeKind::Circle && b.kind == ShapeKind::Circle)
        return CirclesOverlap(a, b);
    std::array<Vec2, 4> ca{}, cb{};
    if (a.kind == ShapeKind::Circle)
        return CirclePolygonOverlap(a.center, a.radius, ViewOf(b, cb));
    if (b.kind == ShapeKind::Circle)
        return CirclePolygonOverlap(b.center, b.radius, ViewOf(a, ca));
    return PolygonsOverlap(ViewOf(a, ca), ViewOf(b, cb));
}

bool Physics2D::Contains(const WorldShape& s, Vec2 point) {
    switch (s.kind) {
        case ShapeKind::Box:
            return std::fabs(point.x - s.center.x) <= s.halfSize.x &&
                   std::fabs(point.y - s.center.y) <= s.halfSize.y;
        case ShapeKind::Circle: {
            const float dx = point.x - s.center.x;
            const float dy = point.y - s.center.y;
            return dx * dx + dy * dy <= s.radius * s.radius;
        }
        case ShapeKind::Polygon:
            break;
    }
    return PolygonContains({s.points.data(), s.points.size()}, point.x, point.y);
}

}  // namespace eng
