#pragma once

#include <string>

namespace plat {

/// Where the game keeps its files on a desktop.
class DataFolder {
  public:
    /// `$XDG_DATA_HOME/farmhold`, or `$HOME/.local/share/farmhold` when that is unset or not absolute.
    static std::string Default();
    /// The save file inside `folder`.
    static std::string SavePath(const std::string& folder);
};

}  // namespace plat
