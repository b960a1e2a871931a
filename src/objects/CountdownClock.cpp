#include "objects/CountdownClock.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/ManagerGame.h"
#include "core/SaveKeys.h"
#include "core/Services.h"
#include "engine/Engine.h"
#include "platform/LocalDateTime.h"

namespace farm {

namespace {

constexpr int kYearsSearched = 8;  // Enough to meet a 29 February again.

std::optional<std::int64_t> ParseEpoch(const std::string& text) {
    std::int64_t v = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc() || ptr != end || text.empty())
        return std::nullopt;
    return v;
}

std::int64_t WholeSeconds(double epoch) {
    return static_cast<std::int64_t>(std::floor(epoch));
}

}  // namespace

void CountdownClock::Save(const eng::Component& owner, const std::string& liveKey, const std::string& lastKey,
                          int timeLive) {
    auto& store = Store(owner);
    auto& device = Device(owner);
    const plat::LocalDateTime t = device.LocalNow();
    store.SetInt(liveKey, timeLive);
    store.SetInt(lastKey, ManagerGame::FoldRealTime(t.month, t.day, t.hour, t.minute, t.second));
    store.SetString(SaveKeys::EpochOf(lastKey), std::to_string(WholeSeconds(device.NowEpochSeconds())));
}

int CountdownClock::Remaining(const eng::Component& owner, const std::string& liveKey,
                              const std::string& lastKey) {
    const auto& store = Store(owner);
    const std::int64_t elapsed = Elapsed(store, lastKey, Device(owner).NowEpochSeconds());
    const std::int64_t left = static_cast<std::int64_t>(store.GetInt(liveKey)) - elapsed;
    return static_cast<int>(std::max<std::int64_t>(left, INT32_MIN));
}

std::int64_t CountdownClock::Elapsed(const plat::SaveStore& store, const std::string& lastKey,
                                     double epochNow) {
    const std::int64_t now = WholeSeconds(epochNow);
    std::optional<std::int64_t> saved = ParseEpoch(store.GetString(SaveKeys::EpochOf(lastKey)));
    if (!saved)
        saved = LatestEpochOfFold(store.GetInt(lastKey), epochNow);
    if (!saved) {
        // No date folds to the value (a damaged store): fall back on the folded difference.
        const plat::LocalDateTime t = plat::LocalDateTime::FromEpoch(epochNow);
        const int folded = ManagerGame::FoldRealTime(t.month, t.day, t.hour, t.minute, t.second);
        return std::max<std::int64_t>(0, static_cast<std::int64_t>(folded) - store.GetInt(lastKey));
    }
    return std::max<std::int64_t>(0, now - *saved);
}

std::optional<std::int64_t> CountdownClock::LatestEpochOfFold(int folded, double epochNow) {
    if (folded < 0)
        return std::nullopt;
    const std::int64_t now = WholeSeconds(epochNow);
    const int dayIndex = folded / 86400;  // day + 30 × month
    const int inDay = folded % 86400;
    const plat::LocalDateTime today = plat::LocalDateTime::FromEpoch(epochNow);
    std::optional<std::int64_t> best;
    for (int year = today.year; year >= today.year - kYearsSearched && !best; --year) {
        for (int month = 1; month <= 12; ++month) {
            const int day = dayIndex - 30 * month;
            if (day < 1 || day > plat::LocalDateTime::DaysInMonth(year, month))
                continue;
            const plat::LocalDateTime at{year, month, day, inDay / 3600, (inDay % 3600) / 60, inDay % 60};
            const std::int64_t epoch = at.ToEpoch();
            if (epoch <= now && (!best || epoch > *best))
                best = epoch;
        }
    }
    return best;
}

void CountdownClock::CatchUpAll(eng::Engine& engine) {
    for (eng::Component* c : engine.FindAll<eng::Component>())
        if (auto* countdown = dynamic_cast<Countdown*>(c))
            countdown->CatchUp();
}

}  // namespace farm
