#pragma once

#include <optional>
#include <string>

namespace farm {

/// Command-line options of the farmhold executable.
struct Options {
    bool headless = false;
    bool draw = false;               ///< a headless run draws every frame, as a window does
    bool verbose = false;            ///< routine diagnostics also go to stderr
    std::string dataDir;             ///< empty: the player's data folder
    std::optional<std::string> now;  ///< YYYY-MM-DDTHH:MM:SS local start time of the device clock
    std::string lang;                ///< "vi", "en" or empty for the system's
    int width = 1280;
    int height = 720;
    std::string scene;           ///< empty: Loading in a window, Game in a headless run
    std::string script;          ///< "-" reads standard input; empty plays normally
    std::string assetsDir;       ///< empty: the build's assets folder
    bool sampleAdverts = false;  ///< `--adverts sample`: full-screen adverts show a labelled sample

    /// Parses argv; on a fault returns nothing and sets error.
    static std::optional<Options> Parse(int argc, char** argv, std::string& error);
    static const char* Usage();
};

}  // namespace farm
