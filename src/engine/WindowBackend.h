#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/Vec2.h"

struct SDL_Renderer;
struct SDL_Window;
union SDL_Event;

namespace eng {

class Engine;
class FrameRenderer;

/// A desktop (or phone) window: feeds SDL's events into the engine's Input and draws frames.
/// The mouse's left button is finger 0, touch fingers are 1..n; positions are output pixels.
class WindowBackend {
  public:
    /// Opens a resizable high-DPI window of w × h window units titled "Farmhold" with a GPU renderer
    /// (vsync when available), else a software one.
    WindowBackend(Engine& engine, std::string assetsDir, int w, int h);
    /// The smallest window (in window units) the HUD lays out in without overlapping; a smaller size
    /// asked for opens at this one, and the window cannot be dragged smaller.
    static constexpr int kMinWidth = 800;
    static constexpr int kMinHeight = 450;
    ~WindowBackend();
    WindowBackend(const WindowBackend&) = delete;
    WindowBackend& operator=(const WindowBackend&) = delete;

    /// Shows a modal error box (works before any window opens); false when no display can show it.
    static bool ShowErrorBox(const std::string& title, const std::string& text);
    /// True when the window and renderer exist.
    bool Ok() const { return renderer_ != nullptr; }
    /// Handles pending events and updates the engine's screen size; false once the user quits.
    bool PumpEvents();
    /// Draws the frame and presents it.
    void Present();
    /// Switches between a window and desktop fullscreen.
    void ToggleFullscreen();
    /// Keeps rasterised sprites in `folder` between starts.
    void SetSpriteCacheFolder(const std::string& folder);

    std::function<void()> onBackground;
    std::function<void()> onForeground;
    std::function<void()> onQuit;

  private:
    void UpdateScreenSize();
    void Handle(const SDL_Event& e);
    Vec2 WindowToOutput(float x, float y) const;
    int FingerSlot(std::int64_t sdlFinger, bool create);

    Engine& engine_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<FrameRenderer> frame_;
    bool videoStarted_ = false;
    bool quit_ = false;
    Vec2 windowToOutput_{1.f, 1.f};
    int outputW_ = 1;
    int outputH_ = 1;
    std::map<std::int64_t, int> fingers_;
};

}  // namespace eng
