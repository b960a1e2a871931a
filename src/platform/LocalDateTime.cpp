/*
 * Converts between epoch seconds, calendar fields and text. The epoch conversions go through the C
 * library and its time zone, while parsing checks the shape first and then the ranges.
 */
#include "platform/LocalDateTime.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace plat {

LocalDateTime LocalDateTime::FromEpoch(double epochSeconds) {
    // A plain cast would round towards zero: -0.5 must become -1, the second before the epoch, not
    // 0.
    auto seconds = static_cast<std::time_t>(std::floor(epochSeconds));
    std::tm parts{};
    // A time the library cannot convert yields the default date, 1970-01-01 00:00:00.
    if (!localtime_r(&seconds, &parts))
        return {};
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec};
}

std::int64_t LocalDateTime::ToEpoch() const {
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    // A negative value makes `mktime` work out whether daylight saving time applies.
    parts.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&parts));
}

std::optional<LocalDateTime> LocalDateTime::Parse(const std::string& text) {
    static constexpr char kPattern[] = "dddd-dd-ddTdd:dd:dd";
    // `sizeof` counts the terminating zero, hence the 1 taken off; the text must have 19
    // characters.
    if (text.size() != sizeof(kPattern) - 1)
        return std::nullopt;
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool wantDigit = kPattern[i] == 'd';
        bool isDigit = text[i] >= '0' && text[i] <= '9';
        if (wantDigit ? !isDigit : text[i] != kPattern[i])
            return std::nullopt;
    }
    // Needs no checks of its own, as the loop above has proved these positions to be digits. In
    // "2024-03-09T00:00:00", `number(5, 2)` gives 3.
    auto number = [&](std::size_t at, std::size_t length) {
        int value = 0;
        for (std::size_t i = at; i < at + length; ++i) value = value * 10 + (text[i] - '0');
        return value;
    };
    LocalDateTime t{number(0, 4), number(5, 2), number(8, 2), number(11, 2), number(14, 2), number(17, 2)};
    // The day limit depends on year and month, so 29 February passes for 2024 but not for 2023.
    if (t.year < 1 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > DaysInMonth(t.year, t.month) ||
        t.hour > 23 || t.minute > 59 || t.second > 59)
        return std::nullopt;
    return t;
}

std::string LocalDateTime::ToString() const {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour, minute,
                  second);
    return buffer;
}

std::string LocalDateTime::ToDisplayString() const {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d %02d:%02d:%02d", day, month, year, hour, minute,
                  second);
    return buffer;
}

bool LocalDateTime::IsLeapYear(int y) {
    // Century years count only when divisible by 400: 2000 is a leap year, 1900 is not.
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int LocalDateTime::DaysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12)
        return 0;
    return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

}  // namespace plat
