#pragma once

#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/FontCache.h"
#include "engine/SceneObject.h"
#include "engine/SpriteCache.h"
#include "engine/SpriteRenderer.h"
#include "engine/UIRect.h"
#include "engine/UIText.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace eng {

class Camera;
class Canvas;
class Engine;
class ParticleBurst;
class SkeletonAnimator;
class SceneObject;
class UIImage;
class WorldText;

/// Draws one frame of the engine's scene into a renderer: the world (sprites, world texts, particles,
/// skeletons and world canvases sorted by layer, order and creation), then the screen canvases by
/// sortingOrder. Presenting is the backend's job.
class FrameRenderer {
  public:
    FrameRenderer(Engine& engine, SDL_Renderer* renderer, std::string assetsDir);
    FrameRenderer(const FrameRenderer&) = delete;
    FrameRenderer& operator=(const FrameRenderer&) = delete;

    /// Clears to the main camera's background and draws everything active.
    void Draw();
    SpriteCache& Sprites() { return sprites_; }

    /// One textured quad as drawn: its texture, the screen box it covered, the texture's own pixel size
    /// (equal to the box's for an unscaled copy) and whether the copy mirrored it.
    struct DrawnQuad {
        SDL_Texture* texture = nullptr;
        float x = 0.f, y = 0.f, w = 0.f, h = 0.f;
        int textureW = 0, textureH = 0;
        bool mirrored = false;
    };
    /// When set, every textured quad of the following frames is appended here (the benchmarks draw the
    /// same quads with plain SDL as their baseline).
    std::vector<DrawnQuad>* recording = nullptr;
    /// Whether the draw passes over the parts of the scene that changed nothing since it found them off
    /// screen. Off, every frame walks the whole scene and keeps nothing (the tests' reference).
    bool passOverUnchanged = true;
    /// Subtrees the last frame passed over.
    std::size_t PassedOver() const { return passedOver_; }
    FontCache& Fonts() { return fonts_; }

  private:
    // Press feedback of the buttons above an element: p' = p × scale + offset, colours × shade.
    struct Press {
        float scale = 1.f;
        Vec2 offset;
        float shade = 1.f;
        RectF Apply(RectF r) const;
        Vec2 Apply(Vec2 p) const { return p * scale + offset; }
    };
    // One block of text to lay out and draw.
    struct TextBlock {
        const std::string* text = nullptr;
        bool bold = false;
        int pixelSize = 0;
        int maxWidth = 0;
        RectF box;
        UIText::Align align = UIText::Align::Center;
        UIText::VerticalAlign verticalAlign = UIText::VerticalAlign::Middle;
        Color color;
        int outlinePixels = 0;
        Color outlineColor;
        Vec2 shadowPixels;
        Color shadowColor;
    };

    // The main camera's mapping to pixels, taken once a frame (as Camera::WorldToScreen maps).
    struct View {
        float ppu = 1.f;
        Vec2 center;
        Vec2 halfScreen;
        Vec2 ToScreen(Vec2 world) const {
            return {halfScreen.x + (world.x - center.x) * ppu, halfScreen.y - (world.y - center.y) * ppu};
        }
    };

    void DrawWorld(const Camera& camera);
    // A sprite placed on screen: its art, its whole-pixel box and its mirroring.
    struct SpriteDraw {
        SpriteCache::Sprite* art = nullptr;
        RectF dst;
        bool flipX = false;
        bool flipY = false;
    };
    /// False when the sprite is empty or off screen.
    bool PlaceSprite(const SpriteRenderer& sr, SpriteDraw& out);
    void DrawSprite(const SpriteRenderer& sr, const SpriteDraw& placed);
    void DrawWorldText(const WorldText& wt, const Camera& camera);
    void DrawParticles(const ParticleBurst& pb, const Camera& camera);
    void DrawSkeleton(const SkeletonAnimator& sk, const Camera& camera);
    void DrawCanvas(const Canvas& canvas);
    void DrawUiTree(const SceneObject& object, bool isRoot, Press press);
    void DrawImage(const UIImage& image, const Press& press);
    void DrawUiText(const UIText& text, const Press& press);
    void DrawText(const TextBlock& block);
    /// One raster into dst; flips are the art's as asked (the raster may already hold them mirrored).
    void DrawQuad(const SpriteCache::Raster& raster, bool placeholder, RectF dst, bool flipX, bool flipY,
                  Color color, FillMethod method, float fill);
    /// Any quad on screen (corners top-left, top-right, bottom-right, bottom-left of the art), so a rotated,
    /// sheared or mirrored part maps its art exactly.
    void DrawTransformedQuad(SDL_Texture* texture, const Vec2 (&corners)[4], Color color);
    void DrawRadial(SDL_Texture* texture, RectF dst, bool flipX, bool flipY, Color color, float fill);
    bool OnScreen(const RectF& r) const;

    // What a component draws as, found once per component type (a cast chain per component per frame
    // showed in profiles).
    enum class DrawKind : unsigned char { None, Sprite, WorldText, Particles, Canvas, Skeleton, Image, Text };
    DrawKind KindOf(const Component& c);
    // One thing the world draws, in its sorting position.
    struct WorldItem {
        SortKey key;
        const Component* component;
        DrawKind kind;
        int spriteDraw = -1;  // index into spriteDraws_ for a sprite
    };
    // The world's items and the screen canvases, in one walk of the scene. It passes over a subtree that
    // draws only sprites, all off screen, unless something in it changed since (its extent is then found
    // again: all of it with `findAgain`, else the changed parts).
    void Collect(const SceneObject& object, bool findAgain);
    void GrowExtent(SceneObject::DrawExtent& extent, const SpriteRenderer& sr);
    static void Include(SceneObject::DrawExtent& extent, Vec2 min, Vec2 max);
    bool ViewTouches(Vec2 min, Vec2 max) const;

    Engine& engine_;
    SDL_Renderer* renderer_;
    // Kept between frames for their storage.
    std::vector<WorldItem> worldItems_;
    std::vector<SpriteDraw> spriteDraws_;
    bool hasView_ = false;
    std::size_t passedOver_ = 0;
    std::vector<const Canvas*> screenCanvases_;
    std::unordered_map<const std::type_info*, DrawKind> kinds_;
    struct KindSlot {
        const std::type_info* type = nullptr;
        DrawKind kind = DrawKind::None;
    };
    static constexpr std::size_t kKindSlots = 64;
    KindSlot kindSlots_[kKindSlots];
    float lastPixelsPerUnit_ = 0.f;
    View view_;
    SpriteCache sprites_;
    FontCache fonts_;
};

}  // namespace eng
