#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace plat {

/// The advertising service on a desktop: no adverts exist, but requests, loads, shows and their
/// events follow the same life cycle as on a phone. Events never arrive inside the call that caused
/// them; `Update()` delivers them on the caller's thread, at the earliest on the next call.
class AdService {
  public:
    /// How the pretend network answers.
    enum class Mode {
        NoFill,           ///< every load fails with "No fill"
        Fill,             ///< every load succeeds; a rewarded video is watched to the end
        FillClosedEarly,  ///< every load succeeds; a rewarded video is closed before its reward
        Manual,  ///< loads wait for `ResolveLoads`; a shown advert waits for `EarnShown`/`CloseShown`
    };
    /// Where an advert of one kind stands, for diagnostics.
    enum class State { None, Loading, Loaded, Showing };

    /// What this service is, said once at start: no advertising network is reached from this build.
    static constexpr const char* kDescription =
        "adverts: local stand-in, no advertising network is linked and nothing is fetched";

    /// Message of a failed load in `Mode::NoFill`.
    static constexpr const char* kNoFillMessage = "No fill";
    /// Message of a request made before `Initialize()`.
    static constexpr const char* kNotInitializedMessage = "Advertising service not initialized";

    /// Starts the service; requests made earlier fail.
    void Initialize();
    /// Whether `Initialize()` was called.
    bool IsInitialized() const;
    /// Delivers the events that have become due, in the order they happened.
    void Update();

    /// Replaces the full-screen advert with a freshly loading one.
    void RequestInterstitial();
    /// Whether a full-screen advert is ready to show.
    bool IsInterstitialLoaded() const;
    /// Shows the loaded full-screen advert; it is used up. Without one only `onInterstitialFailedToShow`.
    void ShowInterstitial();

    /// Replaces the rewarded video with a freshly loading one.
    void RequestRewarded();
    /// Whether a rewarded video is ready to show.
    bool IsRewardedLoaded() const;
    /// Shows the loaded rewarded video; it is used up. Without one only `onRewardedFailedToShow`.
    void ShowRewarded();

    /// Sets how later loads and shows turn out; loads already under way keep their outcome.
    void SetMode(Mode mode);
    /// The current mode (default `Mode::NoFill`).
    Mode GetMode() const;
    /// Amount passed to `onRewardEarned` (default 1).
    void SetRewardAmount(int amount);

    /// Manual mode: every load under way succeeds (or fails with `message`) on the next `Update()`.
    void ResolveLoads(bool loaded, const std::string& message = kNoFillMessage);
    /// Manual mode: the same for one kind only.
    void ResolveInterstitial(bool loaded, const std::string& message = kNoFillMessage);
    void ResolveRewarded(bool loaded, const std::string& message = kNoFillMessage);
    /// Manual mode: the rewarded video being shown reports its reward on the next `Update()`.
    /// Returns false when no video is being shown.
    bool EarnShown();
    /// Manual mode: whatever is being shown closes on the next `Update()`; false when nothing is shown.
    bool CloseShown();
    State InterstitialState() const;
    State RewardedState() const;
    static const char* StateName(State state);

    int interstitialRequests = 0;  ///< calls of `RequestInterstitial`
    int interstitialShows = 0;     ///< full-screen adverts actually shown
    int rewardedRequests = 0;      ///< calls of `RequestRewarded`
    int rewardedShows = 0;         ///< rewarded videos actually shown

    std::function<void()> onInterstitialLoaded;                          ///< a full-screen advert loaded
    std::function<void(const std::string&)> onInterstitialFailedToLoad;  ///< its load failed
    std::function<void()> onInterstitialOpened;                          ///< it came to the front
    std::function<void(const std::string&)> onInterstitialFailedToShow;  ///< shown while not loaded
    std::function<void()> onInterstitialClosed;                          ///< the player closed it
    std::function<void()> onRewardedLoaded;                              ///< a rewarded video loaded
    std::function<void(const std::string&)> onRewardedFailedToLoad;      ///< its load failed
    std::function<void()> onRewardedOpening;                             ///< it came to the front
    std::function<void(const std::string&)> onRewardedFailedToShow;      ///< shown while not loaded
    std::function<void(int amount)> onRewardEarned;                      ///< watched to the end
    std::function<void()> onRewardedClosed;                              ///< the player closed it
    /// Any failed load, of either kind, after the kind's own callback.
    std::function<void(const std::string&)> onFailedToLoad;

  private:
    enum class Kind { Interstitial, Rewarded };
    enum class Event { Loaded, FailedToLoad, Opened, FailedToShow, Earned, Closed };
    struct Pending {
        std::uint64_t dueUpdate;
        Kind kind;
        Event event;
        std::uint64_t generation;  // load events of a replaced advert are dropped
        std::string message;
    };
    struct Slot {
        bool loaded = false;
        bool loading = false;  // requested, no answer yet
        bool showing = false;  // opened, not closed yet
        std::uint64_t generation = 0;
    };
    State StateOf(const Slot& slot) const;
    void Resolve(Kind kind, bool loaded, const std::string& message);

    void Request(Kind kind);
    void Show(Kind kind);
    void Queue(std::uint64_t delay, Kind kind, Event event, std::uint64_t generation,
               std::string message = {});
    void Deliver(const Pending& pending);
    Slot& SlotOf(Kind kind);

    bool initialized_ = false;
    Mode mode_ = Mode::NoFill;
    int rewardAmount_ = 1;
    std::uint64_t updates_ = 0;
    Slot interstitial_;
    Slot rewarded_;
    std::vector<Pending> pending_;
};

}  // namespace plat
