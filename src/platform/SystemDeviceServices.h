#pragma once

#include "platform/DeviceServices.h"

#include <optional>
#include <random>
#include <string>
#include <vector>

namespace plat {

/// The real device: system clock, locale environment, network interfaces, the desktop's link opener.
class SystemDeviceServices : public DeviceServices {
  public:
    /// Seeds the random numbers from the system's entropy source.
    SystemDeviceServices();

    double NowEpochSeconds() override;
    LocalDateTime LocalNow() override;
    /// The language override when set, else the locale environment (see `LocaleIsVietnamese`).
    bool SystemLanguageIsVietnamese() override;
    /// True when a non-loopback interface is up and has an address.
    bool InternetReachable() override;
    /// Starts `xdg-open` with the URL as its only argument, without a shell, and does not wait for it.
    bool OpenLink(const std::string& url) override;
    int RandomRange(int minInclusive, int maxExclusive) override;
    float RandomRange(float minInclusive, float maxInclusive) override;
    /// Keeps the line, hands it to logSink, and writes it to stderr when logToStderr is set, unless
    /// `FH_QUIET` is set.
    void Log(const std::string& line) override;
    const std::vector<std::string>& LogLines() const override;

    /// Applies a `--lang` value: "vi" or "en". Returns false (and changes nothing) for anything else.
    bool SetLanguageOverride(const std::string& code);
    /// Goes back to the locale environment.
    void ClearLanguageOverride();

    /// The first non-empty of LC_ALL, LC_MESSAGES and LANG decides; Vietnamese when it names the
    /// language "vi" ("vi", "vi_VN.UTF-8", "vi@…"). Null and empty values are skipped.
    static bool LocaleIsVietnamese(const char* lcAll, const char* lcMessages, const char* lang);

  private:
    std::mt19937 random_;
    std::optional<bool> vietnameseOverride_;
    std::vector<std::string> logLines_;
};

}  // namespace plat
