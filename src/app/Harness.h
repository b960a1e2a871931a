#pragma once

#include <istream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Vec2.h"

namespace farm {

class GameApp;

/// Runs a play script against the real game, one command per line (see README, "Play scripts").
class Harness {
  public:
    explicit Harness(GameApp& app) : app_(app) {}

    /// Runs a script file ("-" is standard input); returns the exit code.
    int RunFile(const std::string& path);
    int Run(std::istream& in);

    /// The JSON the dump command prints (a section name or empty for the summary).
    nlohmann::json Dump(const std::string& section, const std::string& arg);

  private:
    struct ScriptError {
        std::string message;
    };
    /// Runs one line; returns false at quit.
    bool Execute(const std::vector<std::string>& words);
    void Frames(int count);
    void Seconds(double seconds);
    eng::Vec2 Point(const std::vector<std::string>& words, std::size_t at);
    float Number(const std::vector<std::string>& words, std::size_t at);
    bool Pixels(const std::vector<std::string>& words) const;
    void PressButton(const std::string& qualified, const std::string& arg);

    nlohmann::json DumpSummary();
    nlohmann::json DumpUi();
    /// Plots, wild trees and scenery, added to the summary.
    void DumpLand(nlohmann::json& j);
    nlohmann::json DumpStore(const std::string& prefix);

    GameApp& app_;
};

}  // namespace farm
