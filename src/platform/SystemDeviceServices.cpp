/*
 * Answers device questions from the operating system: the clock, the locale environment, the
 * network interfaces and a child process for links. Time, language and network state are read anew
 * on each call, so a change shows at the next one. A language override wins over the environment
 * until it is cleared. OpenLink tells its caller of failure by returning false and leaves the
 * reason in Log.
 */
#include "platform/SystemDeviceServices.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <iostream>

namespace plat {

SystemDeviceServices::SystemDeviceServices() : random_(std::random_device{}()) {}

double SystemDeviceServices::NowEpochSeconds() {
    using namespace std::chrono;
    // Seconds as a double keep the fraction: 1500 ms after the epoch gives 1.5.
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

LocalDateTime SystemDeviceServices::LocalNow() {
    return LocalDateTime::FromEpoch(NowEpochSeconds());
}

bool SystemDeviceServices::SystemLanguageIsVietnamese() {
    // Tests whether an override exists, not its value, so a stored false ("en") still beats a
    // Vietnamese environment.
    if (vietnameseOverride_)
        return *vietnameseOverride_;
    return LocaleIsVietnamese(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

bool SystemDeviceServices::LocaleIsVietnamese(const char* lcAll, const char* lcMessages, const char* lang) {
    for (const char* value : {lcAll, lcMessages, lang}) {
        if (!value || !*value)
            continue;
        std::string name(value);
        // The first non-empty value settles the answer: LC_ALL "en_US" with LANG "vi_VN" gives
        // false.
        if (name.rfind("vi", 0) != 0)
            return false;
        // "vi" must be the whole language code, as in "vi_VN.UTF-8", not the start of a longer one.
        return name.size() == 2 || name[2] == '_' || name[2] == '.' || name[2] == '@' || name[2] == '-';
    }
    return false;
}

bool SystemDeviceServices::SetLanguageOverride(const std::string& code) {
    if (code == "vi") {
        vietnameseOverride_ = true;
    } else if (code == "en") {
        vietnameseOverride_ = false;
    } else {
        return false;
    }
    return true;
}

void SystemDeviceServices::ClearLanguageOverride() {
    vietnameseOverride_.reset();
}

bool SystemDeviceServices::InternetReachable() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return false;
    bool reachable = false;
    for (ifaddrs* entry = list; entry && !reachable; entry = entry->ifa_next) {
        // An interface can be listed without an address, and reading its family would then
        // dereference null.
        if (!entry->ifa_addr)
            continue;
        int family = entry->ifa_addr->sa_family;
        bool up = (entry->ifa_flags & IFF_UP) != 0;
        bool loopback = (entry->ifa_flags & IFF_LOOPBACK) != 0;
        reachable = up && !loopback && (family == AF_INET || family == AF_INET6);
    }
    freeifaddrs(list);
    return reachable;
}

bool SystemDeviceServices::OpenLink(const std::string& url) {
    if (!IsOpenableLink(url)) {
        Log("refused to open link: " + url);
        return false;
    }
    // Everything the child needs is prepared before forking.
    std::string program = "xdg-open";
    // A writable copy, since argv takes non-const pointers. Allocating it after the fork could
    // hang the child if another thread held the heap lock at that moment.
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    // The middle process exits at once, so the opener is adopted by init and never becomes a zombie
    // of ours, and the game does not wait for the browser or store.
    pid_t child = fork();
    if (child < 0) {
        Log("cannot open link (fork failed): " + url);
        return false;
    }
    if (child == 0) {
        pid_t opener = fork();
        if (opener == 0) {
            execvp(argv[0], argv);
            // Reached only when execvp fails. The middle process does not wait for this code, so a
            // true result means the opener process was forked, not that the link opened. _exit
            // also avoids flushing stdio buffers copied from the game.
            _exit(127);
        }
        _exit(opener < 0 ? 1 : 0);
    }
    int status = 0;
    // A signal can interrupt the wait, which must resume or the middle process would stay
    // uncollected.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // Exit code 1 is how the middle process reports that the second fork failed.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        Log("cannot open link (fork failed): " + url);
        return false;
    }
    return true;
}

int SystemDeviceServices::RandomRange(int minInclusive, int maxExclusive) {
    return MapToRange(static_cast<std::uint32_t>(random_()), minInclusive, maxExclusive);
}

float SystemDeviceServices::RandomRange(float minInclusive, float maxInclusive) {
    return MapToRange(static_cast<std::uint32_t>(random_()), minInclusive, maxInclusive);
}

void SystemDeviceServices::Log(const std::string& line) {
    KeepLogLine(logLines_, line);
    if (logSink)
        logSink(line);
    if (logToStderr && !std::getenv("FH_QUIET"))
        std::cerr << line << '\n';
}

const std::vector<std::string>& SystemDeviceServices::LogLines() const {
    return logLines_;
}

}  // namespace plat
