#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace farm::test {

/// What a run of the real executable printed.
struct GameRunResult {
    int exitCode = -1;
    std::vector<nlohmann::json> dumps;  ///< one per dump command, in order
    std::string err;
};

/// A fresh folder under the system temp folder, removed with the object.
class TempDir {
  public:
    TempDir() {
        char pattern[] = "/tmp/farmhold-test-XXXXXX";
        path_ = mkdtemp(pattern);
    }
    ~TempDir() { std::system(("rm -rf '" + path_ + "'").c_str()); }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

/// Runs farmhold headless with a script; extra arguments come before --script.
inline GameRunResult RunGame(const std::string& dataDir, const std::string& script,
                             const std::vector<std::string>& extra = {}) {
    const std::string scriptPath = dataDir + "/script.txt";
    std::ofstream(scriptPath) << script;
    std::string cmd = std::string("'") + FH_FARMHOLD_EXE + "' --headless --data-dir '" + dataDir + "'";
    for (const auto& a : extra) cmd += " '" + a + "'";
    cmd += " --script '" + scriptPath + "' >'" + dataDir + "/out.txt' 2>'" + dataDir + "/err.txt'";
    GameRunResult r;
    const int status = std::system(cmd.c_str());
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream out(dataDir + "/out.txt");
    for (std::string line; std::getline(out, line);)
        if (!line.empty() && line[0] == '{')
            r.dumps.push_back(nlohmann::json::parse(line));
    std::stringstream err;
    err << std::ifstream(dataDir + "/err.txt").rdbuf();
    r.err = err.str();
    return r;
}

}  // namespace farm::test
