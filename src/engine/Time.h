#pragma once

#include <cstdint>

namespace eng {

/// The engine's clocks for the current frame. Game time is scaled and can pause; real time is not.
struct Time {
    double time = 0.0;          ///< game seconds since start
    double unscaledTime = 0.0;  ///< real seconds since start
    float deltaTime = 0.f;      ///< game seconds of this frame
    float unscaledDeltaTime = 0.f;
    float timeScale = 1.f;
    std::uint64_t frameCount = 0;
};

}  // namespace eng
