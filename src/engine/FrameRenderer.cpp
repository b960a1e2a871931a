/*
 * Draws one frame from the engine's live objects: the world sorted by key, then the screen
 * canvases over it. Draw fixes the view, then Collect walks the object tree, culls sprites and
 * fills worldItems_, spriteDraws_ and screenCanvases_, which hold for that frame only. Collect
 * also refreshes extents stored on the objects, so that later frames can skip unchanged subtrees
 * outside the view. Sprites, images and particles end in DrawQuad, skeleton parts in
 * DrawTransformedQuad and text in DrawText. UI passes through DrawUiTree, which hands the press
 * effect and clipping down the tree.
 */
#include "engine/FrameRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/ParticleBurst.h"
#include "engine/SkeletonAnimator.h"
#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/WorldText.h"

namespace eng {

namespace {

Uint8 Channel(float v) {
    // Clamped before scaling, so bright or negative values can't wrap around in 8 bits; 0.5 gives
    // 127.5, which rounds to 128.
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}

SDL_Color ToSdl(Color c) {
    return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
}

Color Shaded(Color c, float shade) {
    // Alpha is left alone: shading darkens a pressed button without making it more transparent.
    return {c.r * shade, c.g * shade, c.b * shade, c.a};
}

SDL_FRect ToSdl(const RectF& r) {
    return {r.x, r.y, r.w, r.h};
}

constexpr float kPressScale = 0.95f;
constexpr float kPressShade = 0.85f;
// Art pixels per world unit at scale 1: art 200 pixels wide covers 2 units unless a size override
// replaces it.
constexpr float kPixelsPerUnitArt = 100.f;

}  // namespace

RectF FrameRenderer::Press::Apply(RectF r) const {
    // Scales about the screen's origin, then shifts. DrawUiTree chooses the offset so that the net
    // effect is a shrink about the button's centre.
    return {r.x * scale + offset.x, r.y * scale + offset.y, r.w * scale, r.h * scale};
}

FrameRenderer::FrameRenderer(Engine& engine, SDL_Renderer* renderer, std::string assetsDir)
    : engine_(engine), renderer_(renderer), sprites_(renderer, assetsDir), fonts_(renderer, assetsDir) {}

bool FrameRenderer::OnScreen(const RectF& r) const {
    // The comparisons are strict, so a box that only touches the screen's edge counts as off
    // screen.
    return r.x < static_cast<float>(engine_.ScreenWidth()) &&
           r.y < static_cast<float>(engine_.ScreenHeight()) && r.x + r.w > 0.f && r.y + r.h > 0.f;
}

void FrameRenderer::Draw() {
    sprites_.SetOutputHeight(engine_.ScreenHeight());
    const Camera* camera = engine_.MainCamera();
    // Sprites get rasters of their exact drawn size once the zoom stops changing; while it moves the
    // nearest raster made is stretched.
    const float ppu = camera ? camera->PixelsPerUnit() : 0.f;
    // The zoom counts as settled when it moved by at most one part in ten thousand: at 100 pixels
    // per unit, by up to 0.01. The first frame has nothing to compare with and counts as settled
    // too.
    sprites_.BeginFrame(lastPixelsPerUnit_ <= 0.f || std::fabs(ppu - lastPixelsPerUnit_) <= ppu * 1e-4f);
    lastPixelsPerUnit_ = ppu;
    hasView_ = camera != nullptr;
    // Without a camera view_ keeps its old values, so code that reads it during collection must
    // check hasView_ first.
    if (camera)
        view_ = {ppu,
                 camera->Object().Position().xy(),
                 {static_cast<float>(engine_.ScreenWidth()) * 0.5f,
                  static_cast<float>(engine_.ScreenHeight()) * 0.5f}};
    const SDL_Color bg = ToSdl(camera ? camera->background : Color{0.f, 0.f, 0.f, 1.f});
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
    SDL_RenderClear(renderer_);
    // The lists are emptied but keep their storage. worldItems_ holds indices into spriteDraws_,
    // so the two must be cleared together.
    worldItems_.clear();
    spriteDraws_.clear();
    screenCanvases_.clear();
    passedOver_ = 0;
    for (const SceneObject* root : engine_.Roots()) Collect(*root, false);
    // Without a camera the world is left out, but the screen canvases below still draw over the
    // black background.
    if (camera)
        DrawWorld(*camera);
    // By sortingOrder, ties in scene order.
    std::stable_sort(screenCanvases_.begin(), screenCanvases_.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    for (const Canvas* canvas : screenCanvases_) DrawCanvas(*canvas);
}

FrameRenderer::DrawKind FrameRenderer::KindOf(const Component& c) {
    const std::type_info* type = &typeid(c);
    // A small direct-mapped memo in front of the map: a scene has a few dozen component types.
    KindSlot& slot = kindSlots_[(reinterpret_cast<std::uintptr_t>(type) >> 4) % kKindSlots];
    // Types are compared by the address of their type_info. A slot taken by another type costs
    // only a lookup in kinds_, which then takes the slot back for this type.
    if (slot.type == type)
        return slot.kind;
    if (auto it = kinds_.find(type); it != kinds_.end()) {
        slot = {type, it->second};
        return it->second;
    }
    DrawKind kind = DrawKind::None;
    // Runs once per type_info, after which the answer comes from the memo or the map. The first
    // match wins, so the order matters for a class that would pass more than one of these casts.
    if (dynamic_cast<const SpriteRenderer*>(&c))
        kind = DrawKind::Sprite;
    else if (dynamic_cast<const WorldText*>(&c))
        kind = DrawKind::WorldText;
    else if (dynamic_cast<const ParticleBurst*>(&c))
        kind = DrawKind::Particles;
    else if (dynamic_cast<const Canvas*>(&c))
        kind = DrawKind::Canvas;
    else if (dynamic_cast<const SkeletonAnimator*>(&c))
        kind = DrawKind::Skeleton;
    else if (dynamic_cast<const UIImage*>(&c))
        kind = DrawKind::Image;
    else if (dynamic_cast<const UIText*>(&c))
        kind = DrawKind::Text;
    kinds_.emplace(type, kind);
    slot = {type, kind};
    return kind;
}

// --- world ---------------------------------------------------------------------------------------

void FrameRenderer::Collect(const SceneObject& object, bool findAgain) {
    // Leaves the stored extent and its change marks as they are, so a change made while the object
    // is off is still marked when it draws again.
    if (!object.ActiveSelf() || object.IsDestroyed())
        return;
    SceneObject::DrawExtent& extent = object.drawExtent_;
    // A change of the object itself, such as a move, shifts everything below it, so the flag is
    // handed down and every active descendant finds its extent again. belowChanged refreshes only
    // this object; unchanged children still offer their stored extents.
    findAgain = findAgain || extent.selfChanged;
    const bool refresh = passOverUnchanged && (findAgain || extent.belowChanged);
    // Unchanged since its extent was found, and drawing sprites only, none of them where the view is:
    // nothing below adds to the frame.
    if (passOverUnchanged && !refresh && extent.onlySprites &&
        (!extent.anySprite || !ViewTouches(extent.min, extent.max))) {
        ++passedOver_;
        return;
    }
    // Built aside and stored at the end, since the old extent must stay readable during the walk.
    // onlySprites starts true and one component of another drawing kind anywhere below makes it
    // false.
    SceneObject::DrawExtent found;
    found.onlySprites = true;
    found.selfChanged = false;  // stored when refreshed: its change marks cleared
    found.belowChanged = false;
    for (const auto& c : object.Components()) {
        const DrawKind kind = KindOf(*c);
        // Comes before the enabled check so that disabled components count as well: enabling one
        // later needs no new extent. Images and texts don't clear onlySprites because they draw
        // only through a canvas, and the canvas clears it itself.
        if (refresh) {
            if (kind == DrawKind::Sprite)
                GrowExtent(found, *static_cast<const SpriteRenderer*>(c.get()));
            else if (kind != DrawKind::None && kind != DrawKind::Image && kind != DrawKind::Text)
                found.onlySprites = false;
        }
        if (!c->enabled)
            continue;
        switch (kind) {
            case DrawKind::Sprite: {
                // Culled here, so that only what shows is sorted.
                const auto* sr = static_cast<const SpriteRenderer*>(c.get());
                SpriteDraw placed;
                if (hasView_ && sr->visible && !sr->sprite.empty() && PlaceSprite(*sr, placed)) {
                    // An index rather than a pointer, because spriteDraws_ may move its storage as
                    // it grows. It is read before the push below and so names the entry about to
                    // be added.
                    worldItems_.push_back({sr->Key(), sr, kind, static_cast<int>(spriteDraws_.size())});
                    spriteDraws_.push_back(placed);
                }
                break;
            }
            case DrawKind::WorldText: {
                const auto* wt = static_cast<const WorldText*>(c.get());
                // Only the cheap test is made here; DrawWorldText does the culling, as
                // DrawParticles and DrawSkeleton do for their kinds.
                if (!wt->text.empty())
                    worldItems_.push_back({wt->Key(), wt, kind});
                break;
            }
            case DrawKind::Particles: {
                const auto* pb = static_cast<const ParticleBurst*>(c.get());
                if (pb->IsPlaying())
                    worldItems_.push_back({pb->Key(), pb, kind});
                break;
            }
            case DrawKind::Canvas: {
                const auto* cv = static_cast<const Canvas*>(c.get());
                // A world canvas takes its place among the sprites by key, while the others wait
                // for the screen pass after the whole world.
                if (cv->renderMode == Canvas::RenderMode::World)
                    worldItems_.push_back({cv->Key(), cv, kind});
                else
                    screenCanvases_.push_back(cv);
                break;
            }
            case DrawKind::Skeleton: {
                const auto* sk = static_cast<const SkeletonAnimator*>(c.get());
                if (sk->visible && !sk->DrawList().empty())
                    worldItems_.push_back({sk->Key(), sk, kind});
                break;
            }
            default:
                break;
        }
    }
    for (const SceneObject* child : object.Children()) {
        // Must run before the child's extent is read below: it either refreshes that extent or
        // finds it still valid and passes the child over.
        Collect(*child, findAgain);
        // A child switched off or destroyed draws nothing; switching it on marks it changed again.
        if (refresh && child->ActiveSelf() && !child->IsDestroyed()) {
            const SceneObject::DrawExtent& below = child->drawExtent_;
            found.onlySprites = found.onlySprites && below.onlySprites;
            if (below.anySprite)
                Include(found, below.min, below.max);
        }
    }
    // Storing found also clears both change marks. With passOverUnchanged off nothing is stored,
    // so the marks build up and are still there when it is switched on.
    if (refresh)
        extent = found;
}

void FrameRenderer::DrawWorld(const Camera& camera) {
    std::vector<WorldItem>& items = worldItems_;
    // Stable, so items with equal keys keep the order of collection, with a parent's items before
    // its children's.
    std::stable_sort(items.begin(), items.end(),
                     [](const WorldItem& a, const WorldItem& b) { return a.key < b.key; });
    for (const auto& item : items) {
        switch (item.kind) {
            case DrawKind::Sprite:
                DrawSprite(*static_cast<const SpriteRenderer*>(item.component),
                           spriteDraws_[static_cast<std::size_t>(item.spriteDraw)]);
                break;
            case DrawKind::WorldText:
                DrawWorldText(*static_cast<const WorldText*>(item.component), camera);
                break;
            case DrawKind::Particles:
                DrawParticles(*static_cast<const ParticleBurst*>(item.component), camera);
                break;
            case DrawKind::Canvas:
                DrawCanvas(*static_cast<const Canvas*>(item.component));
                break;
            // Collect adds five kinds to this list and four are handled above, so what is left is
            // a skeleton.
            default:
                DrawSkeleton(*static_cast<const SkeletonAnimator*>(item.component), camera);
                break;
        }
    }
}

namespace {

// World position and scale of an object in one walk up its parents (Position() and WorldScale() each walk
// them again at every level), computed in the same order so the results are the same to the bit.
void Placement(const SceneObject& o, Vec2& position, Vec2& scale) {
    constexpr int kDeepest = 32;
    const SceneObject* chain[kDeepest];
    int n = 0;
    // Fills the chain from the object up to its root, so the root is at n - 1. The object itself
    // always goes in, so n is at least 1.
    for (const SceneObject* a = &o; a && n < kDeepest; a = a->Parent()) chain[n++] = a;
    if (chain[n - 1]->Parent()) {  // deeper than any scene builds; the plain way
        position = o.Position().xy();
        scale = o.WorldScale();
        return;
    }
    position = chain[n - 1]->LocalPosition().xy();
    scale = chain[n - 1]->LocalScale();
    // Goes down from the root, and the position must be updated before the scale because a child's
    // offset is measured in its parent's scale. A parent at x 10 with scale 2 and a child at local
    // x 3 with scale 0.5 give x 10 + 3 * 2 = 16 and scale 1.
    for (int i = n - 2; i >= 0; --i) {
        const Vec2 local = chain[i]->LocalPosition().xy();
        const Vec2 localScale = chain[i]->LocalScale();
        position = {position.x + local.x * scale.x, position.y + local.y * scale.y};
        scale = {scale.x * localScale.x, scale.y * localScale.y};
    }
}

}  // namespace

bool FrameRenderer::PlaceSprite(const SpriteRenderer& sr, SpriteDraw& out) {
    const SceneObject& o = sr.Object();
    // out keeps a pointer to this entry until DrawSprite uses it, so the cache entry must stay in
    // place through the rest of the collection.
    SpriteCache::Sprite& art = sprites_.Find(sr.sprite);
    Vec2 position;
    Vec2 ws;
    Placement(o, position, ws);
    const Vec2 sizeOverride = sr.sizeOverride.get();
    // An override counts only when both sides are positive; otherwise the size comes from the art.
    const bool useOverride = sizeOverride.x > 0.f && sizeOverride.y > 0.f;
    const Vec2 worldSize = useOverride ? sizeOverride : art.size / kPixelsPerUnitArt;
    const float ppu = view_.ppu;
    // The scale's sign is dropped here and becomes the flip flags below. Art of 200 by 100 pixels
    // at scale 1 and 50 pixels per unit comes out 100 by 50 on screen.
    const float w = worldSize.x * std::fabs(ws.x) * ppu;
    const float h = worldSize.y * std::fabs(ws.y) * ppu;
    // A scale or zoom of zero leaves nothing to draw, and must be caught before the
    // at-least-one-pixel rule below turns it into a dot.
    if (w <= 0.f || h <= 0.f)
        return false;
    const bool flipX = ws.x < 0.f;
    const bool flipY = ws.y < 0.f;
    const Vec2 at = view_.ToScreen(position);
    // A mirrored sprite mirrors its pivot too, so it turns around its feet.
    const float px = flipX ? 1.f - art.pivot.x : art.pivot.x;
    // A pivot at 0.25 of the height moves to 0.75 when flipped, which is the same point of the
    // art.
    const float py = flipY ? 1.f - art.pivot.y : art.pivot.y;
    // Whole pixels, so the raster of that size copies unscaled; the pivot stays on its exact point, to
    // the nearest pixel.
    const int iw = std::max(1, static_cast<int>(std::lround(w)));
    const int ih = std::max(1, static_cast<int>(std::lround(h)));
    // The size is rounded first and the corner is worked out from it: a pivot at x 100.4 in the
    // middle of a box 51 wide gives 74.9, so the box starts at 75.
    const RectF dst{std::round(at.x - px * static_cast<float>(iw)),
                    std::round(at.y - py * static_cast<float>(ih)), static_cast<float>(iw),
                    static_cast<float>(ih)};
    if (!OnScreen(dst))
        return false;
    out = {&art, dst, flipX, flipY};
    return true;
}

// Every sprite, shown or not (a switch or visibility change reports nothing), widens the extent by its
// art's size on every side of its position: whatever its pivot and mirroring, it draws inside that.
void FrameRenderer::GrowExtent(SceneObject::DrawExtent& extent, const SpriteRenderer& sr) {
    // A sprite with no name has no art to measure and draws nothing, so it leaves the extent as it
    // was.
    if (sr.sprite.empty())
        return;
    const SpriteCache::Sprite& art = sprites_.Find(sr.sprite);
    Vec2 position;
    Vec2 ws;
    Placement(sr.Object(), position, ws);
    const Vec2 size = sr.sizeOverride.get();
    const bool useOverride = size.x > 0.f && size.y > 0.f;
    const Vec2 worldSize = useOverride ? size : art.size / kPixelsPerUnitArt;
    // The whole size is used on each side, not half. A sprite 2 wide at x 5 gives 3 to 7, which
    // covers 5 to 7 for a pivot at 0 and 3 to 5 for a pivot at 1.
    const Vec2 reach{worldSize.x * std::fabs(ws.x), worldSize.y * std::fabs(ws.y)};
    Include(extent, position - reach, position + reach);
}

void FrameRenderer::Include(SceneObject::DrawExtent& extent, Vec2 min, Vec2 max) {
    // min and max mean nothing until anySprite is set, so the first box is copied. Merging it with
    // the unset corners could stretch the extent to a place where no sprite is.
    if (!extent.anySprite) {
        extent.min = min;
        extent.max = max;
        extent.anySprite = true;
        return;
    }
    extent.min = {std::min(extent.min.x, min.x), std::min(extent.min.y, min.y)};
    extent.max = {std::max(extent.max.x, max.x), std::max(extent.max.y, max.y)};
}

bool FrameRenderer::ViewTouches(Vec2 min, Vec2 max) const {
    // With no view no sprite can show, so Collect may skip an unchanged subtree that draws only
    // sprites.
    if (!hasView_)
        return false;
    // A pixel's margin on each side beyond the rounding of positions and sizes to whole pixels.
    const float margin = 2.f / view_.ppu;
    // Half the screen in world units plus the margin: 1280 pixels at 64 pixels per unit give 10 +
    // 0.03125.
    const Vec2 half{view_.halfScreen.x / view_.ppu + margin, view_.halfScreen.y / view_.ppu + margin};
    return min.x < view_.center.x + half.x && max.x > view_.center.x - half.x &&
           min.y < view_.center.y + half.y && max.y > view_.center.y - half.y;
}

void FrameRenderer::DrawSprite(const SpriteRenderer& sr, const SpriteDraw& placed) {
    const RectF& dst = placed.dst;
    // Rasters are requested only here, for sprites that passed culling. PlaceSprite made dst's
    // sides whole numbers, so the casts lose nothing.
    const SpriteCache::Raster raster = sprites_.Sized(*placed.art, static_cast<int>(dst.w),
                                                      static_cast<int>(dst.h), placed.flipX, placed.flipY);
    DrawQuad(raster, raster.texture == nullptr, dst, placed.flipX, placed.flipY, sr.color, sr.fillMethod,
             sr.fillAmount);
}

void FrameRenderer::DrawSkeleton(const SkeletonAnimator& sk, const Camera& camera) {
    if (sk.color.a <= 0.f)
        return;
    // Dereferenced without a test: Collect passes on only skeletons whose draw list isn't empty,
    // and their parts are looked up here.
    const Skeleton& skeleton = *sk.GetSkeleton();
    const Affine2 object = sk.ObjectTransform();
    // Parts are painted in the list's order, so later ones cover earlier ones.
    for (const int index : sk.DrawList()) {
        const Skeleton::Part& part = skeleton.Parts()[static_cast<std::size_t>(index)];
        // Carries a point of the part through its bone and then through the object into the world.
        const Affine2 m = object * sk.BoneTransform(part.bone);
        // The art's corners around its pivot, top-left first and clockwise on screen.
        const float x0 = -part.pivot.x * part.size.x;
        // The pivot lies at the part's origin: a size of 4 with a pivot of 0.25 runs from -1 to 3.
        const float x1 = x0 + part.size.x;
        const float y0 = -part.pivot.y * part.size.y;
        const float y1 = y0 + part.size.y;
        const Vec2 corners[4] = {
            camera.WorldToScreen(m.Apply({x0, y1})), camera.WorldToScreen(m.Apply({x1, y1})),
            camera.WorldToScreen(m.Apply({x1, y0})), camera.WorldToScreen(m.Apply({x0, y0}))};
        // A turned part has no upright box of its own, so culling uses the smallest one around its
        // four corners.
        float left = corners[0].x, right = left, top = corners[0].y, bottom = top;
        for (const Vec2& p : corners) {
            left = std::min(left, p.x);
            right = std::max(right, p.x);
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
        if (right - left < 0.5f || bottom - top < 0.5f || !OnScreen({left, top, right - left, bottom - top}))
            continue;
        // Fetched after the tests above, so a part that is off screen or under half a pixel asks
        // for no texture.
        SDL_Texture* tex = sprites_.Texture(part.sprite);
        DrawTransformedQuad(tex, corners, sk.color);
    }
}

// Draws the quad as two triangles that share the diagonal from corner 0 to corner 2. The corners
// must come in the order of kU and kV, starting with the texture's top-left, or the art appears
// turned or mirrored.
void FrameRenderer::DrawTransformedQuad(SDL_Texture* texture, const Vec2 (&corners)[4], Color color) {
    // Missing art shows as a magenta quad, as a sprite's does.
    const SDL_Color c = texture ? ToSdl(color) : ToSdl(Color{1.f, 0.f, 1.f, color.a});
    constexpr float kU[4] = {0.f, 1.f, 1.f, 0.f};
    constexpr float kV[4] = {0.f, 0.f, 1.f, 1.f};
    SDL_Vertex verts[4];
    for (int i = 0; i < 4; ++i) verts[i] = SDL_Vertex{{corners[i].x, corners[i].y}, c, {kU[i], kV[i]}};
    constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
    if (texture) {
        // The colour travels in the vertices, so the texture's own modulation, which DrawQuad sets
        // on shared textures, is put back to neutral.
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
    }
    // SDL uses this mode for the quad without a texture; a textured one blends by its texture's
    // own mode.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer_, texture, verts, 4, kIndices, 6);
    if (recording && texture) {
        // The log takes upright boxes, so a turned quad is entered as the box around its corners,
        // with the full texture as its source.
        float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
        for (const Vec2& p : corners) {
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
        }
        int tw = 0;
        int th = 0;
        SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
        recording->push_back({texture, x0, y0, x1 - x0, y1 - y0, tw, th, false});
    }
}

void FrameRenderer::DrawParticles(const ParticleBurst& pb, const Camera& camera) {
    const Vec2 natural = sprites_.NaturalSize(pb.sprite);
    const Vec2 ws = pb.Object().WorldScale();
    const float ppu = camera.PixelsPerUnit();
    const float aspect = natural.y / std::max(1.f, natural.x);
    // A positive size sets the width in world units and the height follows the art's proportions:
    // art of 200 by 100 with size 1 gives 1 by 0.5. Otherwise the natural size is used. The max in
    // aspect guards against dividing by a width of zero.
    const float baseW = (pb.size > 0.f ? pb.size : natural.x / kPixelsPerUnitArt) * std::fabs(ws.x) * ppu;
    const float baseH =
        (pb.size > 0.f ? pb.size * aspect : natural.y / kPixelsPerUnitArt) * std::fabs(ws.y) * ppu;
    SDL_Texture* tex = nullptr;
    bool fetched = false;
    for (const auto& p : pb.Snapshot()) {
        const float w = baseW * p.scale;
        const float h = baseH * p.scale;
        if (w <= 0.5f || h <= 0.5f || p.alpha <= 0.f)
            continue;
        const Vec2 at = camera.WorldToScreen(p.world);
        const RectF dst{at.x - w * 0.5f, at.y - h * 0.5f, w, h};
        if (!OnScreen(dst))
            continue;
        // The texture is fetched for the first particle that shows. A flag records this because a
        // null texture is also a valid answer and mustn't be asked for again.
        if (!fetched) {
            tex = sprites_.Texture(pb.sprite);
            fetched = true;
        }
        Color c = pb.color;
        c.a *= p.alpha;
        // The raster's zero size makes DrawQuad query the texture. Particles aren't rounded to
        // whole pixels, so the texture is stretched to each one's current size.
        DrawQuad({tex, 0, 0}, tex == nullptr, dst, false, false, c, FillMethod::None, 1.f);
    }
}

void FrameRenderer::DrawWorldText(const WorldText& wt, const Camera& camera) {
    const SceneObject& o = wt.Object();
    const float scaleY = std::fabs(o.WorldScale().y);
    const float ppu = camera.PixelsPerUnit();
    const int px = static_cast<int>(std::lround(wt.height * scaleY * ppu));
    // Text this small can't be read, so it isn't worth a font handle and textures.
    if (px < 2)
        return;
    const Vec2 at = camera.WorldToScreen(o.Position().xy());
    // Rough bounds, generous enough never to cull visible text.
    const float reach = static_cast<float>(px) * (static_cast<float>(wt.text.size()) + 2.f);
    // The text's length is in bytes, which is never less than its number of characters. Ten bytes
    // at 20 pixels reach 20 * 12 = 240 pixels each way.
    if (!OnScreen({at.x - reach, at.y - reach, 2.f * reach, 2.f * reach}))
        return;
    TextBlock b;
    b.text = &wt.text;
    b.bold = wt.bold;
    b.pixelSize = px;
    // A box without size makes the object's position the anchor: centred text, for one, starts
    // half its width to the left of it. The alignment stays at TextBlock's defaults, and with
    // maxWidth unset here too the wrapping does as well.
    b.box = {at.x, at.y, 0.f, 0.f};
    b.color = wt.color;
    b.outlinePixels = static_cast<int>(std::lround(wt.outlineWidth * scaleY * ppu));
    b.outlineColor = wt.outlineColor;
    DrawText(b);
}

// --- UI ------------------------------------------------------------------------------------------

void FrameRenderer::DrawCanvas(const Canvas& canvas) {
    // Marked as the root because the walk stops at any other object with a Canvas, and this one
    // has a Canvas itself.
    DrawUiTree(canvas.Object(), true, Press{});
}

// Draws an object's own images and texts before its children, so children cover their parent.
// press is passed by value: what a pressed button changes reaches its descendants but not its
// siblings.
void FrameRenderer::DrawUiTree(const SceneObject& object, bool isRoot, Press press) {
    if (!object.ActiveSelf() || object.IsDestroyed())
        return;
    if (!isRoot && object.GetComponent<Canvas>())
        return;  // a nested canvas draws in its own turn
    if (const auto* button = object.GetComponent<UIButton>(); button && button->IsPressed()) {
        // Taken through the press so far, before it changes, so a pressed button inside another
        // shrinks about the centre it is drawn at. With a centre at x 100 and no earlier press the
        // offset becomes 5: x 100 stays at 95 + 5, and x 60 moves to 57 + 5 = 62.
        const Vec2 c = press.Apply(UIRect::RectOf(object).Center());
        press.scale *= kPressScale;
        press.offset = press.offset * kPressScale + c * (1.f - kPressScale);
        press.shade *= kPressShade;
    }
    for (const auto& c : object.Components()) {
        // Skips just this component; the object's other components and its children still draw.
        if (!c->enabled)
            continue;
        const DrawKind kind = KindOf(*c);
        if (kind == DrawKind::Image)
            DrawImage(*static_cast<const UIImage*>(c.get()), press);
        else if (kind == DrawKind::Text)
            DrawUiText(*static_cast<const UIText*>(c.get()), press);
    }
    const auto* rect = object.GetComponent<UIRect>();
    if (!rect || !rect->clip) {
        for (const SceneObject* child : object.Children()) DrawUiTree(*child, false, press);
        return;
    }
    // Descendants draw only inside the rect (and inside any clip already set by an ancestor).
    const bool outer = SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE;
    // The clip is renderer state shared by the whole walk, so the ancestor's rect is saved to be
    // put back after the children.
    SDL_Rect before{};
    SDL_RenderGetClipRect(renderer_, &before);
    const RectF r = press.Apply(UIRect::RectOf(object));
    SDL_Rect mine{static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(r.y)),
                  static_cast<int>(std::ceil(r.w)), static_cast<int>(std::ceil(r.h))};
    SDL_Rect clip = mine;
    // Rects that don't overlap leave an empty clip, and the size test below then skips the
    // children altogether.
    if (outer && !SDL_IntersectRect(&before, &mine, &clip))
        clip = {mine.x, mine.y, 0, 0};
    SDL_RenderSetClipRect(renderer_, &clip);
    if (clip.w > 0 && clip.h > 0)
        for (const SceneObject* child : object.Children()) DrawUiTree(*child, false, press);
    // A null rect turns clipping off. Without this step the siblings drawn next would be cut to
    // this object's rect.
    SDL_RenderSetClipRect(renderer_, outer ? &before : nullptr);
}

void FrameRenderer::DrawImage(const UIImage& image, const Press& press) {
    const bool plain = image.sprite.empty();
    SpriteCache::Sprite* art = plain ? nullptr : &sprites_.Find(image.sprite);
    // The art's size goes to DrawRect so the image can fit its box to it; a plain image passes
    // zero.
    const RectF rect = press.Apply(image.DrawRect(art ? art->size : Vec2{}));
    if (rect.w <= 0.f || rect.h <= 0.f || !OnScreen(rect))
        return;
    if (!art) {
        // A null texture with placeholder false fills the box in the image's own colour; only art
        // that has no texture turns magenta.
        DrawQuad({}, false, rect, false, false, Shaded(image.color, press.shade), image.fillMethod,
                 image.fillAmount);
        return;
    }
    // Whole pixels, as sprites: the raster of the drawn size copies unscaled.
    const int iw = std::max(1, static_cast<int>(std::lround(rect.w)));
    const int ih = std::max(1, static_cast<int>(std::lround(rect.h)));
    // Position and size are rounded separately, so an image keeps the same pixel size, and so the
    // same raster, while it slides by fractions of a pixel.
    const RectF dst{std::round(rect.x), std::round(rect.y), static_cast<float>(iw), static_cast<float>(ih)};
    const SpriteCache::Raster raster = sprites_.Sized(*art, iw, ih, false, false);
    DrawQuad(raster, !raster.texture, dst, false, false, Shaded(image.color, press.shade), image.fillMethod,
             image.fillAmount);
}

void FrameRenderer::DrawUiText(const UIText& text, const Press& press) {
    if (text.text.empty())
        return;
    const RectF box = press.Apply(UIRect::RectOf(text.Object()));
    // A box of zero width is never culled, because its text extends beyond it and may still show.
    if (!OnScreen(box) && box.w > 0.f)
        return;
    const Vec2 s = UIRect::ScaleOf(text.Object()) * press.scale;
    TextBlock b;
    b.text = &text.text;
    b.bold = text.bold;
    // The press scale is part of s, so a pressed button's text is rendered at a smaller size
    // instead of being stretched.
    b.pixelSize = static_cast<int>(std::lround(text.fontSize * s.y));
    if (b.pixelSize < 1)
        return;
    // Zero means no wrapping, so a wrapped box less than one pixel wide also keeps its lines
    // whole.
    b.maxWidth = text.wrap ? static_cast<int>(box.w) : 0;
    b.box = box;
    b.align = text.align;
    b.verticalAlign = text.verticalAlign;
    b.color = Shaded(text.color, press.shade);
    b.outlinePixels = static_cast<int>(std::lround(text.outlineWidth * s.y));
    b.outlineColor = Shaded(text.outlineColor, press.shade);
    b.shadowPixels = {text.shadowOffset.x * s.x, text.shadowOffset.y * s.y};
    b.shadowColor = text.shadowColor;
    DrawText(b);
}

void FrameRenderer::DrawText(const TextBlock& b) {
    const auto lines = fonts_.Lines(*b.text, b.bold, b.pixelSize, b.maxWidth);
    const FontCache::Metrics m = fonts_.MetricsOf(b.bold, b.pixelSize);
    // The last line adds its height instead of a full skip: three lines with skip 24 and height 22
    // take 2 * 24 + 22 = 70. Lines returns at least one line, so size() - 1 can't wrap around.
    const float blockH =
        static_cast<float>(m.lineSkip) * static_cast<float>(lines.size() - 1) + static_cast<float>(m.height);
    float top = b.box.y;
    if (b.verticalAlign == UIText::VerticalAlign::Middle)
        top = b.box.y + (b.box.h - blockH) * 0.5f;
    if (b.verticalAlign == UIText::VerticalAlign::Bottom)
        top = b.box.y + b.box.h - blockH;

    auto blit = [this](const FontCache::TextTexture& t, float x, float y, Color c) {
        if (!t.texture || c.a <= 0.f)
            return;
        const SDL_Color sc = ToSdl(c);
        // The cached textures are white and shared by every text with the same words and size, so
        // the tint must be set before each copy.
        SDL_SetTextureColorMod(t.texture, sc.r, sc.g, sc.b);
        SDL_SetTextureAlphaMod(t.texture, sc.a);
        const SDL_FRect dst{std::round(x), std::round(y), static_cast<float>(t.w), static_cast<float>(t.h)};
        SDL_RenderCopyF(renderer_, t.texture, nullptr, &dst);
        if (recording)
            recording->push_back({t.texture, dst.x, dst.y, dst.w, dst.h, t.w, t.h, false});
    };

    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        // An empty line is skipped but keeps its place, since each line's top comes from its
        // index.
        if (line.empty())
            continue;
        const float lineTop = top + static_cast<float>(m.lineSkip) * static_cast<float>(i);
        // Two line skips of slack at the top keep a line whose glyphs hang below it from vanishing
        // early.
        if (lineTop > static_cast<float>(engine_.ScreenHeight()) ||
            lineTop + static_cast<float>(m.lineSkip) * 2.f < 0.f)
            continue;
        const float w = static_cast<float>(fonts_.TextWidth(line, b.bold, b.pixelSize));
        float x = b.box.x;
        // Each line is aligned by its own width, so the lines of a centred block start at
        // different places.
        if (b.align == UIText::Align::Center)
            x = b.box.x + (b.box.w - w) * 0.5f;
        if (b.align == UIText::Align::Right)
            x = b.box.x + b.box.w - w;
        // Glyphs stacked above the ascent (Vietnamese capitals) make the surface taller at the top; keep
        // the baseline where the font's metrics put it.
        auto raise = [&m](const FontCache::TextTexture& t, int outline) {
            // The outline's margin at top and bottom is taken off first, so both textures rise
            // equally: with height 34, a plain surface of 40 gives 6, and one of 46 with outline 3
            // also gives 6.
            return static_cast<float>(std::max(0, t.h - 2 * outline - m.height));
        };
        if (b.outlinePixels > 0) {
            const auto t = fonts_.Text(line, b.bold, b.pixelSize, b.outlinePixels);
            const float o = static_cast<float>(b.outlinePixels);
            // The outlined texture is larger by o on each side, so it starts o further left and up
            // to sit evenly behind the text.
            blit(t, x - o, lineTop - o - raise(t, b.outlinePixels), b.outlineColor);
        }
        // Fetched only after the outline has been copied: a call to Text may evict the texture
        // returned before it.
        const auto t = fonts_.Text(line, b.bold, b.pixelSize);
        const float up = raise(t, 0);
        if (b.shadowPixels.x != 0.f || b.shadowPixels.y != 0.f)
            blit(t, x + b.shadowPixels.x, lineTop - up + b.shadowPixels.y, b.shadowColor);
        blit(t, x, lineTop - up, b.color);
    }
}

// --- quads ---------------------------------------------------------------------------------------

void FrameRenderer::DrawQuad(const SpriteCache::Raster& raster, bool placeholder, RectF dst, bool flipX,
                             bool flipY, Color color, FillMethod method, float fill) {
    // Without a fill method the amount is ignored, so an image whose fillAmount is 0 still shows
    // whole.
    fill = method == FillMethod::None ? 1.f : std::clamp(fill, 0.f, 1.f);
    if (fill <= 0.f || color.a <= 0.f)
        return;
    SDL_Texture* texture = placeholder ? nullptr : raster.texture;
    // Alpha is kept, so the placeholder fades along with whatever it stands in for.
    if (placeholder)
        color = {1.f, 0.f, 1.f, color.a};
    // What the copy still has to mirror: the raster may hold the art mirrored already.
    const bool mirrorX = texture && raster.flipX != flipX;
    const bool mirrorY = texture && raster.flipY != flipY;
    // A full circle is the whole box, so it takes the plain copy below, which keeps the pixels
    // unscaled.
    if (method == FillMethod::Radial360 && fill < 1.f) {
        DrawRadial(texture, dst, mirrorX, mirrorY, color, fill);
        return;
    }
    const SDL_Color c = ToSdl(color);
    if (!texture) {
        // There is no art to mirror, but the flips still decide which side the fill grows from.
        // Screen y runs downwards, so a vertical fill of 0.25 in a box 100 high moves the top down
        // by 75 and leaves 25.
        if (method == FillMethod::Horizontal && fill < 1.f) {
            if (flipX)
                dst.x += dst.w * (1.f - fill);
            dst.w *= fill;
        } else if (method == FillMethod::Vertical && fill < 1.f) {
            if (!flipY)
                dst.y += dst.h * (1.f - fill);
            dst.h *= fill;
        }
        const SDL_FRect d = ToSdl(dst);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_RenderFillRectF(renderer_, &d);
        return;
    }
    int tw = raster.w;
    int th = raster.h;
    // Callers that don't know the texture's size pass zero, as DrawParticles does.
    if (tw <= 0 || th <= 0)
        SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    // The visible part in texture pixels, and on screen the same share of the box, so a raster of the
    // drawn size still copies unscaled. Horizontal shows the art's left part, Vertical its bottom part.
    SDL_Rect src{0, 0, tw, th};
    if (method == FillMethod::Horizontal && fill < 1.f) {
        // At least one pixel, so a tiny fill still shows. With 200 texture pixels a fill of 0.333
        // rounds to 67, and the box is then cut to 67/200 of its width rather than to 0.333.
        src.w = std::max(1, static_cast<int>(std::lround(fill * static_cast<float>(tw))));
        // In a raster that was made mirrored the art's left part lies at the right end: 67 of 200
        // pixels start at 133.
        if (raster.flipX)
            src.x = tw - src.w;
        const float shown = dst.w * static_cast<float>(src.w) / static_cast<float>(tw);
        // Depends on the flip wanted on screen, not on the raster's: a mirrored sprite has its
        // left part at the right, so the box keeps its right edge.
        if (flipX)
            dst.x += dst.w - shown;
        dst.w = shown;
    } else if (method == FillMethod::Vertical && fill < 1.f) {
        src.h = std::max(1, static_cast<int>(std::lround(fill * static_cast<float>(th))));
        // Texture rows run from the top down, so the art's bottom part is the last rows, unless
        // the raster is stored upside down.
        if (!raster.flipY)
            src.y = th - src.h;
        const float shown = dst.h * static_cast<float>(src.h) / static_cast<float>(th);
        if (!flipY)
            dst.y += dst.h - shown;
        dst.h = shown;
    }
    const SDL_FRect d = ToSdl(dst);
    SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(texture, c.a);
    // A raster that already holds the wanted mirroring takes the plain copy, so the flip is never
    // applied twice.
    if (mirrorX || mirrorY) {
        const int flip = (mirrorX ? SDL_FLIP_HORIZONTAL : 0) | (mirrorY ? SDL_FLIP_VERTICAL : 0);
        SDL_RenderCopyExF(renderer_, texture, &src, &d, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
    } else {
        SDL_RenderCopyF(renderer_, texture, &src, &d);
    }
    if (recording)
        recording->push_back({texture, d.x, d.y, d.w, d.h, src.w, src.h, mirrorX || mirrorY});
}

// Draws a clockwise pie slice from straight up as a fan of triangles around the centre, cut off at
// the box's edges. It divides by the box's width and height, so both must be positive. The flips
// are what is still to be mirrored in the texture, and they don't change the direction of the
// sweep.
void FrameRenderer::DrawRadial(SDL_Texture* texture, RectF dst, bool flipX, bool flipY, Color color,
                               float fill) {
    constexpr float kTau = 6.2831853f;
    const float hw = dst.w * 0.5f;
    const float hh = dst.h * 0.5f;
    const Vec2 c = dst.Center();
    const float end = fill * kTau;
    // Angles clockwise from straight up; the corners are included so the edges stay straight.
    const float corner = std::atan2(hw, hh);
    std::vector<float> angles{0.f};
    // The corners come in rising order, as the fan needs, and those at or past the end are left
    // out. In a square with fill 0.5 the angles are 0, 45, 135 and 180 degrees, which makes three
    // triangles.
    for (float a : {corner, kTau * 0.5f - corner, kTau * 0.5f + corner, kTau - corner})
        if (a < end)
            angles.push_back(a);
    angles.push_back(end);

    const SDL_Color sc = ToSdl(color);
    auto vertex = [&](Vec2 p) {
        // Texture coordinates follow from where the point lies in the box, so the art stays in
        // place while the slice grows over it.
        float u = (p.x - dst.x) / dst.w;
        float v = (p.y - dst.y) / dst.h;
        if (flipX)
            u = 1.f - u;
        if (flipY)
            v = 1.f - v;
        return SDL_Vertex{{p.x, p.y}, sc, {u, v}};
    };
    std::vector<SDL_Vertex> verts{vertex(c)};
    for (float a : angles) {
        // Cosine is negated because screen y grows downwards: angle 0 points up and a quarter turn
        // points right.
        const Vec2 dir{std::sin(a), -std::cos(a)};
        // The distance along the ray to the left or right edge, and below it to the top or bottom
        // one. A ray that runs parallel to an edge gets a huge distance, so the other edge
        // decides.
        const float tx = std::fabs(dir.x) > 1e-6f ? hw / std::fabs(dir.x) : 1e9f;
        const float ty = std::fabs(dir.y) > 1e-6f ? hh / std::fabs(dir.y) : 1e9f;
        // The nearer edge is where the ray leaves the box: in a box 100 by 60 a quarter turn gives
        // 50 and a huge value, so the point lies 50 right of the centre.
        verts.push_back(vertex(c + dir * std::min(tx, ty)));
    }
    std::vector<int> indices;
    // Each triangle joins the centre, vertex 0, to two neighbouring rim points. The start and end
    // angles are always there, so there is at least one triangle.
    for (int i = 1; i + 1 < static_cast<int>(verts.size()); ++i) indices.insert(indices.end(), {0, i, i + 1});
    if (texture) {
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer_, texture, verts.data(), static_cast<int>(verts.size()), indices.data(),
                       static_cast<int>(indices.size()));
}

}  // namespace eng
