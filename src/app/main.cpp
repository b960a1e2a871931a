/*
 * Parses the command line, then runs the game and returns its result as the exit code; bad options
 * print the error and usage instead.
 */
#include <iostream>
#include <string>

#include "app/AllocationCounter.h"
#include "app/FrameLog.h"
#include "app/GameApp.h"

int main(int argc, char** argv) {
    // Frames count their update's allocations for `dump frames`.
    farm::FrameLog::allocationCount = farm::AllocationsOnThisThread;
    farm::KeepFreedHeapForFrames();
    std::string error;
    auto options = farm::Options::Parse(argc, argv, error);
    if (!options) {
        std::cerr << "farmhold: " << error << "\n" << farm::Options::Usage() << "\n";
        return farm::GameApp::kUsage;
    }
    // The options are moved from here, so they must not be read afterwards.
    farm::GameApp app(std::move(*options));
    return app.Run();
}
