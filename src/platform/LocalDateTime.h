#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>

namespace plat {

/// A calendar date and time of day in the device's local time zone.
struct LocalDateTime {
    int year = 1970;
    int month = 1;   ///< 1 to 12
    int day = 1;     ///< 1 to the length of the month
    int hour = 0;    ///< 0 to 23
    int minute = 0;  ///< 0 to 59
    int second = 0;  ///< 0 to 59

    /// The local date and time at `epochSeconds` (fractions are dropped towards the past).
    static LocalDateTime FromEpoch(double epochSeconds);
    /// Seconds since the epoch of this local time; an hour skipped or repeated by a clock change is
    /// resolved the way the C library does.
    std::int64_t ToEpoch() const;

    /// Reads exactly "YYYY-MM-DDTHH:MM:SS"; any other text or an impossible date gives nothing.
    static std::optional<LocalDateTime> Parse(const std::string& text);
    /// "YYYY-MM-DDTHH:MM:SS", the form `Parse` reads back; used for stored values.
    std::string ToString() const;
    /// "DD/MM/YYYY HH:MM:SS", for showing to the player.
    std::string ToDisplayString() const;

    /// Whether `year` has a 29 February.
    static bool IsLeapYear(int year);
    /// Days in `month` (1 to 12) of `year`; 0 for a month out of range.
    static int DaysInMonth(int year, int month);

    /// Chronological order, since the fields run from the largest unit to the smallest.
    auto operator<=>(const LocalDateTime&) const = default;
};

}  // namespace plat
