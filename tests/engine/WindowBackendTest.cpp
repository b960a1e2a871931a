#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>

#include "engine/Engine.h"
#include "engine/WindowBackend.h"

namespace {

// A window asked for below the size the HUD needs opens at that size, on a display-less video driver.
TEST(WindowBackendTest, AWindowNeverOpensSmallerThanTheHudNeeds) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    for (const auto& [w, h] : {std::pair{640, 360}, {1280, 400}, {1024, 768}}) {
        eng::Engine engine;
        eng::WindowBackend window(engine, std::string(FH_TEST_DIR) + "/engine/fixtures", w, h);
        if (!window.Ok())
            GTEST_SKIP() << "no dummy video driver";
        EXPECT_GE(engine.ScreenWidth(), eng::WindowBackend::kMinWidth) << w << "x" << h;
        EXPECT_GE(engine.ScreenHeight(), eng::WindowBackend::kMinHeight) << w << "x" << h;
        EXPECT_GE(engine.ScreenWidth(), w);
        EXPECT_GE(engine.ScreenHeight(), h);
    }
}

}  // namespace
