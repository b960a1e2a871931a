/*
 * Answers questions about time, language, network and random numbers from fields that change only
 * through the setters or through drawing a number. LocalNow reads the same clock as
 * NowEpochSeconds, so one SetNow or Advance moves both. The int and float RandomRange share one
 * generator, so swapping the order of two calls changes what each returns.
 */
#include "platform/ScriptedDeviceServices.h"

#include <cstdlib>
#include <iostream>

namespace plat {

namespace {
constexpr double kStartEpochSeconds = 1704067200.0;  // 2024-01-01T00:00:00 UTC
}

ScriptedDeviceServices::ScriptedDeviceServices() : now_(kStartEpochSeconds), random_(1) {}

double ScriptedDeviceServices::NowEpochSeconds() {
    return now_;
}

LocalDateTime ScriptedDeviceServices::LocalNow() {
    return LocalDateTime::FromEpoch(now_);
}

bool ScriptedDeviceServices::SystemLanguageIsVietnamese() {
    return vietnamese_;
}

bool ScriptedDeviceServices::InternetReachable() {
    return reachable_;
}

bool ScriptedDeviceServices::OpenLink(const std::string& url) {
    if (!IsOpenableLink(url)) {
        Log("refused to open link: " + url);
        return false;
    }
    openedLinks_.push_back(url);
    return true;
}

int ScriptedDeviceServices::RandomRange(int minInclusive, int maxExclusive) {
    // The generator's result type may be wider than 32 bits, but its values fit, so the cast loses
    // nothing.
    return MapToRange(static_cast<std::uint32_t>(random_()), minInclusive, maxExclusive);
}

float ScriptedDeviceServices::RandomRange(float minInclusive, float maxInclusive) {
    return MapToRange(static_cast<std::uint32_t>(random_()), minInclusive, maxInclusive);
}

void ScriptedDeviceServices::Log(const std::string& line) {
    KeepLogLine(logLines_, line);
    if (logSink)
        logSink(line);
    // Only the presence of FH_QUIET counts, so even "0" silences stderr; logSink still gets the
    // line.
    if (logToStderr && !std::getenv("FH_QUIET"))
        std::cerr << line << '\n';
}

const std::vector<std::string>& ScriptedDeviceServices::LogLines() const {
    return logLines_;
}

void ScriptedDeviceServices::SetNow(double epochSeconds) {
    now_ = epochSeconds;
}
void ScriptedDeviceServices::Advance(double seconds) {
    now_ += seconds;
}
void ScriptedDeviceServices::SetVietnamese(bool vietnamese) {
    vietnamese_ = vietnamese;
}
void ScriptedDeviceServices::SetReachable(bool reachable) {
    reachable_ = reachable;
}
void ScriptedDeviceServices::Seed(std::uint32_t seed) {
    // Seed(1) brings back the sequence of a newly constructed object.
    random_.seed(seed);
}
const std::vector<std::string>& ScriptedDeviceServices::OpenedLinks() const {
    return openedLinks_;
}

}  // namespace plat
