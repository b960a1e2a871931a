/*
 * Holds the platform-independent helpers for device services: link filtering, mapping random bits
 * to ranges and trimming the kept log.
 */
#include "platform/DeviceServices.h"

#include <cctype>

namespace plat {

bool DeviceServices::IsOpenableLink(const std::string& url) {
    std::size_t colon = url.find(':');
    if (colon == std::string::npos || colon + 1 >= url.size())
        return false;
    std::string scheme;
    // `tolower` needs a value in the unsigned char range; a negative char would be undefined
    // behaviour.
    for (std::size_t i = 0; i < colon; ++i)
        scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(url[i])));
    if (scheme != "market" && scheme != "http" && scheme != "https")
        return false;
    for (char c : url) {
        auto byte = static_cast<unsigned char>(c);
        // Bytes from 0x80 up pass, so unescaped UTF-8 is accepted.
        if (byte <= 0x20 || byte == 0x7f)
            return false;
    }
    return true;
}

int DeviceServices::MapToRange(std::uint32_t bits, int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive)
        return minInclusive;
    // Widened to 64 bits because the span of two ints can overflow an int. For the range 1 to 7
    // the span is 6; bits 0x80000000 give offset 3 and result 4, and the largest bits give 6.
    auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    auto offset = static_cast<std::int64_t>((static_cast<std::uint64_t>(bits) * span) >> 32);
    return static_cast<int>(minInclusive + offset);
}

float DeviceServices::MapToRange(std::uint32_t bits, float minInclusive, float maxInclusive) {
    // Dividing by the largest 32-bit value lets t reach exactly 1, so both ends are possible.
    double t = static_cast<double>(bits) / 4294967295.0;
    auto value = static_cast<float>(minInclusive + (static_cast<double>(maxInclusive) - minInclusive) * t);
    // Rounding to float may step just past an end.
    float low = minInclusive < maxInclusive ? minInclusive : maxInclusive;
    float high = minInclusive < maxInclusive ? maxInclusive : minInclusive;
    return value < low ? low : value > high ? high : value;
}

void DeviceServices::KeepLogLine(std::vector<std::string>& lines, const std::string& line) {
    if (lines.size() >= kKeptLogLines)
        lines.erase(lines.begin(), lines.begin() + (lines.size() - kKeptLogLines + 1));
    lines.push_back(line);
}

}  // namespace plat
