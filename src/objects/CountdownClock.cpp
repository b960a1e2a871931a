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
constexpr std::int64_t kRecentSeconds = 30 * 86400;
// Times the game can have saved: from 1970-01-01 to 9999-12-31 (UTC). Anything else is damage, and
// would overflow the time maths.
constexpr std::int64_t kLatestEpoch = 253402300799;

std::optional<std::int64_t> ParseEpoch(const std::string& text) {
    std::int64_t v = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc() || ptr != end || text.empty() || v < 0 || v > kLatestEpoch)
        return std::nullopt;
    return v;
}

std::int64_t WholeSeconds(double epoch) {
    if (!(epoch > 0.0))  // also NaN
        return 0;
    return static_cast<std::int64_t>(std::floor(std::min(epoch, static_cast<double>(kLatestEpoch))));
}

}  // namespace

void CountdownClock::Save(const eng::Component& owner, const std::string& liveKey, const std::string& lastKey,
                          int timeLive) {
    SaveWith(owner, {liveKey, lastKey, SaveKeys::EpochOf(lastKey)}, timeLive);
}

std::string CountdownClock::EpochKeyOf(const std::string& lastKey) {
    return SaveKeys::EpochOf(lastKey);
}

void CountdownClock::SaveWith(const eng::Component& owner, const CountdownKeys& keys, int timeLive) {
    auto& store = Store(owner);
    auto& device = Device(owner);
    const plat::LocalDateTime t = device.LocalNow();
    // Saved every second: written with the next write, at most a second later.
    store.SetIntDeferred(keys.live, timeLive);
    store.SetIntDeferred(keys.last, ManagerGame::FoldRealTime(t.month, t.day, t.hour, t.minute, t.second));
    store.SetStringDeferred(keys.epoch, std::to_string(WholeSeconds(device.NowEpochSeconds())));
}

double CountdownClock::RestoredFirstWait(int serial) {
    constexpr int kPhases = 60;  // a second of frames
    const int phase = ((serial % kPhases) + kPhases) % kPhases;
    return static_cast<double>(kPhases - phase) / kPhases;
}

int CountdownClock::Remaining(const eng::Component& owner, const std::string& liveKey,
                              const std::string& lastKey) {
    const auto& store = Store(owner);
    const std::string epochKey = SaveKeys::EpochOf(lastKey);
    // The epoch text is read and parsed once; only a missing or damaged one needs more.
    const std::string epochText = store.GetString(epochKey);
    const std::optional<std::int64_t> epoch = ParseEpoch(epochText);
    if (!epoch && store.HasKey(epochKey))
        Log(owner, "saved " + epochKey + " holds \"" + epochText.substr(0, 40) +
                       "\", no time between 1970 and 9999; read from the folded clock instead");
    const std::int64_t elapsed = ElapsedFrom(store, lastKey, epoch, Device(owner).NowEpochSeconds());
    const std::int64_t left = static_cast<std::int64_t>(store.GetInt(liveKey)) - elapsed;
    return static_cast<int>(std::clamp<std::int64_t>(left, INT32_MIN, INT32_MAX));
}

std::int64_t CountdownClock::Elapsed(const plat::SaveStore& store, const std::string& lastKey,
                                     double epochNow) {
    return ElapsedFrom(store, lastKey, ParseEpoch(store.GetString(SaveKeys::EpochOf(lastKey))), epochNow);
}

std::int64_t CountdownClock::ElapsedFrom(const plat::SaveStore& store, const std::string& lastKey,
                                         std::optional<std::int64_t> saved, double epochNow) {
    const std::int64_t now = WholeSeconds(epochNow);
    if (!saved)
        saved = MomentOfFold(store.GetInt(lastKey), epochNow);
    if (!saved) {
        // No date folds to the value (a damaged store): fall back on the folded difference.
        const plat::LocalDateTime t = plat::LocalDateTime::FromEpoch(static_cast<double>(now));
        const int folded = ManagerGame::FoldRealTime(t.month, t.day, t.hour, t.minute, t.second);
        return std::max<std::int64_t>(0, static_cast<std::int64_t>(folded) - store.GetInt(lastKey));
    }
    return std::max<std::int64_t>(0, now - *saved);
}

std::optional<std::int64_t> CountdownClock::MomentOfFold(int folded, double epochNow) {
    // The 31st and the next 1st fold alike: a save of the 31st read on the 1st stays on the 31st.
    if (auto recent = SearchFold(folded, epochNow, true))
        return recent;
    return SearchFold(folded, epochNow, false);
}

std::optional<std::int64_t> CountdownClock::SearchFold(int folded, double epochNow, bool earliestRecent) {
    if (folded < 0)
        return std::nullopt;
    const std::int64_t now = WholeSeconds(epochNow);
    const int dayIndex = folded / 86400;  // day + 30 × month
    const int inDay = folded % 86400;
    const plat::LocalDateTime today = plat::LocalDateTime::FromEpoch(static_cast<double>(now));
    // The last 30 days reach back into last year at most.
    const int oldestYear = earliestRecent ? today.year - 1 : today.year - kYearsSearched;
    std::optional<std::int64_t> best;
    for (int year = today.year; year >= oldestYear && (earliestRecent || !best); --year) {
        for (int month = 1; month <= 12; ++month) {
            const int day = dayIndex - 30 * month;
            if (day < 1 || day > plat::LocalDateTime::DaysInMonth(year, month))
                continue;
            const plat::LocalDateTime at{year, month, day, inDay / 3600, (inDay % 3600) / 60, inDay % 60};
            const std::int64_t epoch = at.ToEpoch();
            if (epoch > now)
                continue;
            if (earliestRecent) {
                if (now - epoch <= kRecentSeconds && (!best || epoch < *best))
                    best = epoch;
            } else if (!best || epoch > *best) {
                best = epoch;
            }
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
