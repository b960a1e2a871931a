#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace eng {
class Component;
class Engine;
}  // namespace eng

namespace plat {
class SaveStore;
}

namespace farm {

/// A component that runs a growth countdown saved through CountdownClock.
class Countdown {
  public:
    virtual ~Countdown() = default;
    /// Takes off the real seconds that passed since the countdown's last save (the game was away).
    virtual void CatchUp() = 0;
};

/// The saved clock of a growth countdown. The folded clock value under "TimeLast..." stays for saved games,
/// but it repeats the 31st as the next 1st and falls back at the new year, so each save also keeps the
/// epoch seconds beside it (SaveKeys::EpochOf) and catch-up counts real seconds.
class CountdownClock {
  public:
    /// Saves seconds left under liveKey with the folded clock under lastKey and the epoch beside it.
    static void Save(const eng::Component& owner, const std::string& liveKey, const std::string& lastKey,
                     int timeLive);
    /// Seconds left now: the saved seconds left minus the real seconds since that save.
    static int Remaining(const eng::Component& owner, const std::string& liveKey, const std::string& lastKey);

    /// Whole real seconds between the save under lastKey and epochNow; never negative. A save without a
    /// usable epoch (none, or one before 1970 or after 9999: damage) is read at MomentOfFold.
    static std::int64_t Elapsed(const plat::SaveStore& store, const std::string& lastKey, double epochNow);
    /// The moment a save without its epoch is read as: the earliest moment of the last 30 days whose
    /// folded clock value is `folded`, so a recent save is never moved on; else the latest past one; none
    /// when no date of the last years folds to it.
    static std::optional<std::int64_t> MomentOfFold(int folded, double epochNow);
    /// Runs CatchUp on every live countdown of the scene; the app calls it when the game comes back.
    static void CatchUpAll(eng::Engine& engine);

  private:
    /// The moments not after epochNow that fold to `folded`: the earliest of the last 30 days, or the
    /// latest of the last years.
    static std::optional<std::int64_t> SearchFold(int folded, double epochNow, bool earliestRecent);
};

}  // namespace farm
