/*
 * Keeps three linked objects alive: a 32-bit surface, a software renderer drawing into it, and a
 * FrameRenderer drawing through that renderer. Create builds them in that order and Release tears
 * them down in reverse; the constructor, destructor and Resize are built on this pair. Draw fills
 * the surface, which SavePng and ReadPixel then read back.
 */
#include "engine/HeadlessBackend.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>

#include "engine/Engine.h"
#include "engine/FrameRenderer.h"

namespace eng {

HeadlessBackend::HeadlessBackend(Engine& engine, std::string assetsDir, int w, int h)
    : engine_(engine), assetsDir_(std::move(assetsDir)), width_(std::max(1, w)), height_(std::max(1, h)) {
    // The software renderer needs no video driver, but fonts and image code may look at SDL's state.
    if (!std::getenv("SDL_VIDEODRIVER"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    videoStarted_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (!videoStarted_)
        std::cerr << "headless: SDL video did not start: " << SDL_GetError() << "\n";
    Create();
}

HeadlessBackend::~HeadlessBackend() {
    Release();
    // SDL counts subsystem starts, so only a start that succeeded is paired with a quit.
    if (videoStarted_)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void HeadlessBackend::Create() {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface_)
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_)
        std::cerr << "headless: no software renderer: " << SDL_GetError() << "\n";
    // Built even without a renderer, because Renderer() and SetSpriteCacheFolder dereference
    // frame_ unconditionally.
    frame_ = std::make_unique<FrameRenderer>(engine_, renderer_, assetsDir_);
    // Each new FrameRenderer brings its own SpriteCache, so the folder has to be handed over again
    // after a Resize.
    frame_->Sprites().SetDiskCache(spriteCacheFolder_);
    engine_.SetScreenSize(width_, height_);
}

void HeadlessBackend::Release() {
    frame_.reset();  // its textures belong to the renderer
    // The renderer draws into the surface, so it goes first.
    if (renderer_)
        SDL_DestroyRenderer(renderer_);
    if (surface_)
        SDL_FreeSurface(surface_);
    renderer_ = nullptr;
    surface_ = nullptr;
}

void HeadlessBackend::Resize(int w, int h) {
    Release();
    width_ = std::max(1, w);
    height_ = std::max(1, h);
    Create();
}

void HeadlessBackend::SetSpriteCacheFolder(std::string folder) {
    spriteCacheFolder_ = std::move(folder);
    frame_->Sprites().SetDiskCache(spriteCacheFolder_);
}

void HeadlessBackend::Draw() {
    if (!renderer_)
        return;
    engine_.SetScreenSize(width_, height_);
    frame_->Draw();
    SDL_RenderPresent(renderer_);
}

bool HeadlessBackend::SavePng(const std::string& path) {
    if (!renderer_)
        return false;
    // SDL may still hold batched draw commands, and IMG_SavePNG reads the surface directly, not
    // through the renderer.
    SDL_RenderFlush(renderer_);
    return IMG_SavePNG(surface_, path.c_str()) == 0;
}

Color HeadlessBackend::ReadPixel(int x, int y) {
    if (!renderer_ || x < 0 || y < 0 || x >= width_ || y >= height_)
        return {0.f, 0.f, 0.f, 0.f};
    Uint32 pixel = 0;
    const SDL_Rect r{x, y, 1, 1};
    if (SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_ARGB8888, &pixel, 4) != 0)
        return {0.f, 0.f, 0.f, 0.f};
    // In ARGB8888 alpha sits in the top byte: 0xff336699 gives red 0x33 = 51/255 = 0.2, green 0.4,
    // blue 0.6 and alpha 1.
    auto channel = [pixel](int shift) { return static_cast<float>((pixel >> shift) & 0xffu) / 255.f; };
    return {channel(16), channel(8), channel(0), channel(24)};
}

}  // namespace eng
