#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace farm::test {

/// How a GameProcess runs.
struct GameSetup {
    std::vector<std::string> extra;    ///< more options, before --script
    long fileSizeLimit = 0;            ///< bytes any file may grow to (a full disk); 0: none
    std::vector<std::string> wrapper;  ///< a command that runs the game as its arguments
};

/// The real executable, headless, reading its script line by line from a pipe, so that a test can act
/// between the game's commands: take a lock on the save, start a second game, kill this one.
class GameProcess {
  public:
    explicit GameProcess(const std::string& dataDir, const GameSetup& setup = GameSetup())
        : errPath_(dataDir + "/err.txt") {
        std::vector<std::string> args = setup.wrapper;
        for (const char* a : {FH_FARMHOLD_EXE, "--headless", "--data-dir"}) args.emplace_back(a);
        args.push_back(dataDir);
        args.insert(args.end(), setup.extra.begin(), setup.extra.end());
        args.insert(args.end(), {"--script", "-"});
        signal(SIGPIPE, SIG_IGN);  // a game that has ended must not end the test with it
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            const int err = ::open(errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(err, 2);
            for (int fd : {in[0], in[1], out[0], out[1], err}) ::close(fd);
            if (setup.fileSizeLimit > 0) {
                signal(SIGXFSZ, SIG_IGN);  // writes past the limit fail as on a full disk
                rlimit limit{};
                getrlimit(RLIMIT_FSIZE, &limit);
                limit.rlim_cur = static_cast<rlim_t>(setup.fileSizeLimit);
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execvp(argv[0], argv.data());
            _exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        toGame_ = fdopen(in[1], "w");
        fromGame_ = fdopen(out[0], "r");
    }
    ~GameProcess() {
        if (pid_ > 0 && !finished_)
            Kill();
        if (toGame_)
            fclose(toGame_);
        if (fromGame_)
            fclose(fromGame_);
    }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    /// Sends script lines; each must end with a newline.
    void Send(const std::string& lines) {
        fputs(lines.c_str(), toGame_);
        fflush(toGame_);
    }
    /// Sends `dump SECTION` and returns its line; null when the game has ended.
    nlohmann::json Dump(const std::string& section = "") {
        Send(section.empty() ? "dump\n" : "dump " + section + "\n");
        char buffer[1 << 16];
        std::string line;
        while (fgets(buffer, sizeof buffer, fromGame_)) {
            line += buffer;
            if (line.back() != '\n')
                continue;
            if (line[0] == '{')
                return nlohmann::json::parse(line);
            line.clear();
        }
        return nullptr;
    }
    /// Sends the last lines, ends the script and waits: the exit code, or 128 + the signal that ended it.
    int Finish(const std::string& lines = "") {
        Send(lines);
        fclose(toGame_);
        toGame_ = nullptr;
        return Wait();
    }
    /// Ends the game as a kill would.
    int Kill() {
        kill(pid_, SIGKILL);
        return Wait();
    }
    /// What the game wrote to stderr so far.
    std::string Err() const {
        std::stringstream err;
        err << std::ifstream(errPath_).rdbuf();
        return err.str();
    }

  private:
    int Wait() {
        int status = 0;
        waitpid(pid_, &status, 0);
        finished_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    std::string errPath_;
    pid_t pid_ = -1;
    bool finished_ = false;
    FILE* toGame_ = nullptr;
    FILE* fromGame_ = nullptr;
};

}  // namespace farm::test
