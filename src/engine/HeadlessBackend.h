#pragma once

#include <memory>
#include <string>

#include "engine/Vec2.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace eng {

class Engine;
class FrameRenderer;

/// Draws the engine's frames into an off-screen surface with SDL's software renderer: no window, for
/// tests and automation. Input is queued by the caller straight into the engine's Input.
class HeadlessBackend {
  public:
    /// Sets the engine's screen size to w × h. Starts SDL video with the dummy driver unless a driver is set.
    HeadlessBackend(Engine& engine, std::string assetsDir, int w, int h);
    ~HeadlessBackend();
    HeadlessBackend(const HeadlessBackend&) = delete;
    HeadlessBackend& operator=(const HeadlessBackend&) = delete;

    /// Draws one frame into the surface.
    void Draw();
    /// Writes the last frame as a PNG; false on failure.
    bool SavePng(const std::string& path);
    /// Colour of one pixel of the last frame (transparent black outside the surface).
    Color ReadPixel(int x, int y);
    /// Changes the output size (a new surface; caches start over).
    void Resize(int w, int h);
    /// Keeps rasterised sprites in `folder` between runs; none (the default) keeps them in memory only.
    void SetSpriteCacheFolder(std::string folder);
    int Width() const { return width_; }
    int Height() const { return height_; }
    FrameRenderer& Renderer() { return *frame_; }
    /// The software renderer itself, for benchmarks that draw the same textures with plain SDL.
    SDL_Renderer* SdlRenderer() const { return renderer_; }

  private:
    void Create();
    void Release();

    Engine& engine_;
    std::string assetsDir_;
    std::string spriteCacheFolder_;
    int width_;
    int height_;
    bool videoStarted_ = false;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<FrameRenderer> frame_;
};

}  // namespace eng
