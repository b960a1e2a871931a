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

/// The three keys of one countdown's save, built once by their owner: a tick then builds no text.
struct CountdownKeys {
    std::string live;
    std::string last;
    std::string epoch;
    int kind = -1;  // the owner's ids the keys were built for
    int serial = -1;
    int parent = -1;
};

/// The saved clock of a growth countdown. The folded clock value under "TimeLast..." stays for saved games,
/// but it repeats the 31st as the next 1st and falls back at the new year, so each save also keeps the
/// epoch seconds beside it (SaveKeys::EpochOf) and catch-up counts real seconds.
class CountdownClock {
  public:
    /// Saves seconds left under liveKey with the folded clock under lastKey and the epoch beside it.
    static void Save(const eng::Component& owner, const std::string& liveKey, const std::string& lastKey,
                     int timeLive);
    /// The same with keys built once: `keys` is rebuilt only when the ids differ from its own.
    template <class MakeLive, class MakeLast>
    static void Save(const eng::Component& owner, CountdownKeys& keys, int kind, int serial, int parent,
                     MakeLive makeLive, MakeLast makeLast, int timeLive) {
        if (keys.kind != kind || keys.serial != serial || keys.parent != parent || keys.live.empty()) {
            keys.live = makeLive();
            keys.last = makeLast();
            keys.epoch = EpochKeyOf(keys.last);
            keys.kind = kind;
            keys.serial = serial;
            keys.parent = parent;
        }
        SaveWith(owner, keys, timeLive);
    }
    /// Seconds left now: the saved seconds left minus the real seconds since that save.
    static int Remaining(const eng::Component& owner, const std::string& liveKey, const std::string& lastKey);

    /// Whole real seconds between the save under lastKey and epochNow; never negative. A save without a
    /// usable epoch (none, or one before 1970 or after 9999: damage) is read at MomentOfFold.
    static std::int64_t Elapsed(const plat::SaveStore& store, const std::string& lastKey, double epochNow);
    /// The moment a save without its epoch is read as: the earliest moment of the last 30 days whose
    /// folded clock value is `folded`, so a recent save is never moved on; else the latest past one; none
    /// when no date of the last years folds to it.
    static std::optional<std::int64_t> MomentOfFold(int folded, double epochNow);
    /// The first wait of a countdown that resumes (at restore or catch-up): under a second, by serial,
    /// so that the countdowns of a farm take their seconds on different frames. The save keeps whole
    /// seconds, so this stays within what it knows.
    static double RestoredFirstWait(int serial);
    /// Runs CatchUp on every live countdown of the scene; the app calls it when the game comes back.
    static void CatchUpAll(eng::Engine& engine);

  private:
    /// Elapsed, with the save's epoch already parsed (none when missing or damaged).
    static std::int64_t ElapsedFrom(const plat::SaveStore& store, const std::string& lastKey,
                                    std::optional<std::int64_t> saved, double epochNow);
    static void SaveWith(const eng::Component& owner, const CountdownKeys& keys, int timeLive);
    static std::string EpochKeyOf(const std::string& lastKey);
    /// The moments not after epochNow that fold to `folded`: the earliest of the last 30 days, or the
    /// latest of the last years.
    static std::optional<std::int64_t> SearchFold(int folded, double epochNow, bool earliestRecent);
};

}  // namespace farm
