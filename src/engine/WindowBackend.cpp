/*
 * Opens the SDL window, turns SDL events into queued engine input and puts finished frames on the
 * screen. PumpEvents drains the event queue through Handle, and Present draws through the frame
 * renderer. Mouse positions come in window units and finger positions as fractions of the window;
 * both are turned into output pixels before they are queued, using the sizes UpdateScreenSize
 * stored. If start-up fails there is no renderer, in which case PumpEvents returns false and
 * Present does nothing.
 */
#include "engine/WindowBackend.h"

#include <SDL.h>

#include <algorithm>
#include <iostream>

#include "engine/Engine.h"
#include "engine/FrameRenderer.h"

namespace eng {

bool WindowBackend::ShowErrorBox(const std::string& title, const std::string& text) {
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) == 0;
}

// Each failure logs SDL's reason and returns early, leaving renderer_ null; callers check Ok()
// afterwards because nothing is thrown.
WindowBackend::WindowBackend(Engine& engine, std::string assetsDir, int w, int h) : engine_(engine) {
    // SDL reads this hint when a texture is created, so it is set before anything can create one.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    // Touches arrive as finger events; the synthetic mouse twins are ignored below.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Makes Android's back button arrive as a key event, which Handle maps to Key::Back, instead
    // of leaving the app.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    videoStarted_ = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    if (!videoStarted_) {
        std::cerr << "SDL video did not start: " << SDL_GetError() << "\n";
        return;
    }
    window_ =
        SDL_CreateWindow("Farmhold", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(w, kMinWidth),
                         std::max(h, kMinHeight), SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        std::cerr << "no window: " << SDL_GetError() << "\n";
        return;
    }
    SDL_SetWindowMinimumSize(window_, kMinWidth, kMinHeight);
    // Tries the renderers from best to plainest: accelerated with vsync, accelerated without it,
    // then software.
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_)
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer_)
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        std::cerr << "no renderer: " << SDL_GetError() << "\n";
        return;
    }
    frame_ = std::make_unique<FrameRenderer>(engine_, renderer_, std::move(assetsDir));
    UpdateScreenSize();
}

// Tears down in reverse order of creation, because the frame renderer uses the SDL renderer and
// that belongs to the window. The checks let a constructor that stopped half-way be undone as far
// as it got.
WindowBackend::~WindowBackend() {
    frame_.reset();
    if (renderer_)
        SDL_DestroyRenderer(renderer_);
    if (window_)
        SDL_DestroyWindow(window_);
    if (videoStarted_)
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void WindowBackend::UpdateScreenSize() {
    if (!renderer_)
        return;
    int ow = 0;
    int oh = 0;
    int ww = 0;
    int wh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    SDL_GetWindowSize(window_, &ww, &wh);
    // With no usable output size the previous values stay, so the engine is not handed a
    // zero-sized screen.
    if (ow <= 0 || oh <= 0)
        return;
    outputW_ = ow;
    outputH_ = oh;
    // On a high-DPI display the output has more pixels than the window has units: a window 800
    // wide with an output 1600 wide gives a factor of 2, so a click at x = 100 becomes pixel 200.
    windowToOutput_ = {ww > 0 ? static_cast<float>(ow) / static_cast<float>(ww) : 1.f,
                       wh > 0 ? static_cast<float>(oh) / static_cast<float>(wh) : 1.f};
    engine_.SetScreenSize(ow, oh);
}

Vec2 WindowBackend::WindowToOutput(float x, float y) const {
    return {x * windowToOutput_.x, y * windowToOutput_.y};
}

// Maps SDL's finger id to a small touch id that stays the same until the finger lifts. Without
// create, an unknown finger gives -1, so a move or lift whose press was not seen is dropped.
int WindowBackend::FingerSlot(std::int64_t sdlFinger, bool create) {
    if (auto it = fingers_.find(sdlFinger); it != fingers_.end())
        return it->second;
    if (!create)
        return -1;
    // The lowest free id from 1, so a lone finger is always touch 1 (0 is the mouse).
    int id = 1;
    // Each pass checks one id against all held slots. With 1 and 3 held, 1 is taken, 2 is free and
    // the loop breaks before the increment, leaving id at 2.
    for (bool taken = true; taken; ++id) {
        taken = false;
        for (const auto& [f, slot] : fingers_) taken = taken || slot == id;
        if (!taken)
            break;
    }
    fingers_[sdlFinger] = id;
    return id;
}

void WindowBackend::SetSpriteCacheFolder(const std::string& folder) {
    if (frame_)
        frame_->Sprites().SetDiskCache(folder);
}

void WindowBackend::ToggleFullscreen() {
    if (!window_)
        return;
    // The desktop fullscreen flag shares a bit with plain fullscreen, so this test is true for
    // either kind and the toggle then returns to a window.
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    UpdateScreenSize();
}

bool WindowBackend::PumpEvents() {
    if (!renderer_)
        return false;
    // Sizes are refreshed before the events so their positions convert with the current scale, and
    // again afterwards in case an event changed the window.
    UpdateScreenSize();
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(e);
    UpdateScreenSize();
    return !quit_;
}

void WindowBackend::Handle(const SDL_Event& e) {
    Input& in = engine_.GetInput();
    switch (e.type) {
        case SDL_QUIT:
            // The flag is not cleared again, so each later PumpEvents call also returns false.
            quit_ = true;
            if (onQuit)
                onQuit();
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            // Releases for held keys and fingers may not arrive while the app is in the
            // background, so everything is let go before the callback runs.
            in.QueueReleaseAll();
            if (onBackground)
                onBackground();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            if (onForeground)
                onForeground();
            break;
        case SDL_WINDOWEVENT:
            // Another window may receive the key-up or button-up, which would leave the input held
            // here.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                in.QueueReleaseAll();
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                UpdateScreenSize();
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID)
                break;
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            const Vec2 p = WindowToOutput(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            // The move is queued before the button change, so the pointer is already at the click
            // position when the press is processed.
            in.QueueMouseMove(p);
            if (e.button.button == SDL_BUTTON_LEFT) {
                if (down)
                    in.QueueFingerDown(0, p);
                else
                    in.QueueFingerUp(0, p);
            } else if (e.button.button == SDL_BUTTON_RIGHT) {
                in.QueueMouseButton(1, down);
            } else if (e.button.button == SDL_BUTTON_MIDDLE) {
                in.QueueMouseButton(2, down);
            }
            break;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID)
                break;
            const Vec2 p = WindowToOutput(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            in.QueueMouseMove(p);
            // Finger 0 moves only while the left button is held; plain hovering updates just the
            // mouse position.
            if (e.motion.state & SDL_BUTTON_LMASK)
                in.QueueFingerMove(0, p);
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID)
                break;
            float y = e.wheel.preciseY;
            // SDL flags a wheel whose direction is reversed by the system; negating undoes that,
            // so the sign means the same on every setup.
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
                y = -y;
            in.QueueScroll(y);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger coordinates run from 0 to 1 across the window, so they scale by the output
            // size directly: 0.5 on an output 1600 wide is pixel 800.
            const Vec2 p{e.tfinger.x * static_cast<float>(outputW_),
                         e.tfinger.y * static_cast<float>(outputH_)};
            const int id = FingerSlot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (id < 0)
                break;
            if (e.type == SDL_FINGERDOWN) {
                in.QueueFingerDown(id, p);
            } else if (e.type == SDL_FINGERMOTION) {
                in.QueueFingerMove(id, p);
            } else {
                in.QueueFingerUp(id, p);
                // Freed after the lift is queued, so the next finger down can take this id again.
                fingers_.erase(e.tfinger.fingerId);
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool down = e.type == SDL_KEYDOWN;
            // Auto-repeat is dropped, so a held key counts as one press and holding F11 does not
            // keep switching the mode.
            if (down && e.key.repeat)
                break;
            const SDL_Scancode sc = e.key.keysym.scancode;
            const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
            if (sc == SDL_SCANCODE_F11 ||
                (alt && (sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER))) {
                if (down)
                    ToggleFullscreen();
                // Both edges are queued although the switch itself happened on the press, and the
                // break keeps the shortcut from also counting as another key.
                in.QueueKey(Key::Fullscreen, down);
                break;
            }
            if (sc == SDL_SCANCODE_ESCAPE || sc == SDL_SCANCODE_AC_BACK)
                in.QueueKey(Key::Back, down);
            else if (sc == SDL_SCANCODE_LEFT)
                in.QueueKey(Key::Left, down);
            else if (sc == SDL_SCANCODE_RIGHT)
                in.QueueKey(Key::Right, down);
            else if (sc == SDL_SCANCODE_UP)
                in.QueueKey(Key::Up, down);
            else if (sc == SDL_SCANCODE_DOWN)
                in.QueueKey(Key::Down, down);
            break;
        }
        default:
            break;
    }
}

void WindowBackend::Present() {
    if (!renderer_)
        return;
    frame_->Draw();
    SDL_RenderPresent(renderer_);
}

}  // namespace eng
