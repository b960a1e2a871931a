#pragma once

#include "platform/DeviceServices.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace plat {

/// A device under the control of tests and the headless harness: its clock moves only when told,
/// its random numbers repeat for a given seed, and links are recorded instead of opened.
class ScriptedDeviceServices : public DeviceServices {
  public:
    /// Starts at 2024-01-01T00:00:00 UTC, English, online, seed 1.
    ScriptedDeviceServices();

    double NowEpochSeconds() override;
    /// The local date and time of the scripted clock, in the process's time zone.
    LocalDateTime LocalNow() override;
    bool SystemLanguageIsVietnamese() override;
    bool InternetReachable() override;
    /// Records an acceptable link in `OpenedLinks` and returns true; refuses others like the real device.
    bool OpenLink(const std::string& url) override;
    int RandomRange(int minInclusive, int maxExclusive) override;
    float RandomRange(float minInclusive, float maxInclusive) override;
    /// Keeps the line, hands it to logSink, and writes it to stderr when logToStderr is set, unless
    /// `FH_QUIET` is set.
    void Log(const std::string& line) override;
    const std::vector<std::string>& LogLines() const override;

    /// Sets the clock to `epochSeconds`.
    void SetNow(double epochSeconds);
    /// Moves the clock by `seconds` (may be negative, as when the user changes the device time).
    void Advance(double seconds);
    /// Sets the system language.
    void SetVietnamese(bool vietnamese);
    /// Sets what `InternetReachable` answers.
    void SetReachable(bool reachable);
    /// Restarts the random sequence.
    void Seed(std::uint32_t seed);
    /// Every link accepted by `OpenLink`, in order.
    const std::vector<std::string>& OpenedLinks() const;

  private:
    double now_;
    bool vietnamese_ = false;
    bool reachable_ = true;
    std::mt19937 random_;
    std::vector<std::string> openedLinks_;
    std::vector<std::string> logLines_;
};

}  // namespace plat
