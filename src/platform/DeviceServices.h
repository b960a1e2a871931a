#pragma once

#include "platform/LocalDateTime.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace plat {

/// What the game asks of the device it runs on: clocks, language, network, links, randomness, logging.
class DeviceServices {
  public:
    /// Log lines kept in memory for diagnostic dumps.
    static constexpr std::size_t kKeptLogLines = 200;

    virtual ~DeviceServices() = default;

    /// Real wall-clock time in seconds since the epoch, with fractions.
    virtual double NowEpochSeconds() = 0;
    /// The local date and time now.
    virtual LocalDateTime LocalNow() = 0;
    /// Whether the device's system language is Vietnamese; every player-facing text follows it.
    virtual bool SystemLanguageIsVietnamese() = 0;
    /// Whether the device seems to have a network connection.
    virtual bool InternetReachable() = 0;
    /// Opens `url` outside the game; only `market`, `http` and `https` links are accepted.
    /// Returns false for a refused link or when nothing could be started.
    virtual bool OpenLink(const std::string& url) = 0;
    /// A whole number in [minInclusive, maxExclusive); minInclusive when the range is empty.
    virtual int RandomRange(int minInclusive, int maxExclusive) = 0;
    /// A number in [minInclusive, maxInclusive].
    virtual float RandomRange(float minInclusive, float maxInclusive) = 0;
    /// Writes one diagnostic line.
    virtual void Log(const std::string& line) = 0;
    /// Where routine diagnostics go besides the kept lines (the data folder's log file); unset: nowhere.
    std::function<void(const std::string&)> logSink;
    /// Routine diagnostics also go to stderr (`--verbose`, and services made outside the game).
    bool logToStderr = true;
    /// The last `kKeptLogLines` lines written, oldest first.
    virtual const std::vector<std::string>& LogLines() const = 0;

    /// Whether `url` is a link `OpenLink` may open: scheme `market`, `http` or `https` (any case),
    /// something after the colon, and no spaces or control characters.
    static bool IsOpenableLink(const std::string& url);

  protected:
    /// Maps 32 random bits onto [minInclusive, maxExclusive) the same way on every platform.
    static int MapToRange(std::uint32_t bits, int minInclusive, int maxExclusive);
    /// Maps 32 random bits onto [minInclusive, maxInclusive].
    static float MapToRange(std::uint32_t bits, float minInclusive, float maxInclusive);
    /// Appends `line` to `lines`, dropping the oldest beyond `kKeptLogLines`.
    static void KeepLogLine(std::vector<std::string>& lines, const std::string& line);
};

}  // namespace plat
