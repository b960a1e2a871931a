/*
 * Simulates an advert network with one slot per kind of advert and a queue of events stamped with
 * the update that may deliver them. Requests and shows act on their slot at once and queue what
 * follows; `Update` advances the counter, takes out the due events and hands them to the
 * callbacks. In manual mode, loads and shown adverts wait until the resolve, earn and close calls
 * queue the next step. A slot's generation ties a load result to the request it answers.
 */
#include "platform/AdService.h"

#include <utility>

namespace plat {

namespace {
// A copy, so a handler may replace itself while it runs.
void Call(std::function<void()> callback) {
    if (callback)
        callback();
}
}  // namespace

void AdService::Initialize() {
    initialized_ = true;
}
bool AdService::IsInitialized() const {
    return initialized_;
}

void AdService::RequestInterstitial() {
    ++interstitialRequests;
    Request(Kind::Interstitial);
}

bool AdService::IsInterstitialLoaded() const {
    return interstitial_.loaded;
}

void AdService::ShowInterstitial() {
    Show(Kind::Interstitial);
}

void AdService::RequestRewarded() {
    ++rewardedRequests;
    Request(Kind::Rewarded);
}

bool AdService::IsRewardedLoaded() const {
    return rewarded_.loaded;
}

void AdService::ShowRewarded() {
    Show(Kind::Rewarded);
}

// The mode is read when a request or show runs, not at delivery. A load left waiting by manual
// mode therefore still needs a resolve call after the mode changes.
void AdService::SetMode(Mode mode) {
    mode_ = mode;
}
AdService::Mode AdService::GetMode() const {
    return mode_;
}
void AdService::SetRewardAmount(int amount) {
    rewardAmount_ = amount;
}

void AdService::ResolveLoads(bool loaded, const std::string& message) {
    Resolve(Kind::Interstitial, loaded, message);
    Resolve(Kind::Rewarded, loaded, message);
}
void AdService::ResolveInterstitial(bool loaded, const std::string& message) {
    Resolve(Kind::Interstitial, loaded, message);
}
void AdService::ResolveRewarded(bool loaded, const std::string& message) {
    Resolve(Kind::Rewarded, loaded, message);
}

void AdService::Resolve(Kind kind, bool loaded, const std::string& message) {
    Slot& slot = SlotOf(kind);
    // Only a waiting load can be resolved. Clearing the flag below makes a second resolve before
    // the next request do nothing.
    if (!slot.loading)
        return;
    slot.loading = false;
    Queue(1, kind, loaded ? Event::Loaded : Event::FailedToLoad, slot.generation, loaded ? "" : message);
}

bool AdService::EarnShown() {
    if (!rewarded_.showing)
        return false;
    // The slot stays showing, so the video still has to be closed. Earning and then closing before
    // one update delivers the reward first, as the queue keeps its order.
    Queue(1, Kind::Rewarded, Event::Earned, rewarded_.generation);
    return true;
}

bool AdService::CloseShown() {
    bool any = false;
    for (Kind kind : {Kind::Interstitial, Kind::Rewarded}) {
        Slot& slot = SlotOf(kind);
        if (!slot.showing)
            continue;
        slot.showing = false;
        Queue(1, kind, Event::Closed, slot.generation);
        any = true;
    }
    return any;
}

AdService::State AdService::StateOf(const Slot& slot) const {
    // Showing wins over the other flags because a new advert may be requested, and even load,
    // while the previous one is still open.
    if (slot.showing)
        return State::Showing;
    if (slot.loaded)
        return State::Loaded;
    return slot.loading ? State::Loading : State::None;
}
AdService::State AdService::InterstitialState() const {
    return StateOf(interstitial_);
}
AdService::State AdService::RewardedState() const {
    return StateOf(rewarded_);
}
const char* AdService::StateName(State state) {
    // Indexed by the enum's value, so the names must stay in the order of `State`.
    static const char* names[] = {"none", "loading", "loaded", "showing"};
    return names[static_cast<int>(state)];
}

AdService::Slot& AdService::SlotOf(Kind kind) {
    return kind == Kind::Interstitial ? interstitial_ : rewarded_;
}

void AdService::Request(Kind kind) {
    Slot& slot = SlotOf(kind);
    slot.loaded = false;
    slot.loading = false;
    // Outdates a load result still in the queue. Two requests in a row in fill mode queue
    // generations 1 and 2; on delivery the slot is at 2, so only the second reports.
    ++slot.generation;
    if (!initialized_) {
        Queue(1, kind, Event::FailedToLoad, slot.generation, kNotInitializedMessage);
    } else if (mode_ == Mode::Manual) {
        slot.loading = true;
    } else if (mode_ == Mode::NoFill) {
        Queue(1, kind, Event::FailedToLoad, slot.generation, kNoFillMessage);
    } else {
        Queue(1, kind, Event::Loaded, slot.generation);
    }
}

void AdService::Show(Kind kind) {
    Slot& slot = SlotOf(kind);
    if (!slot.loaded) {
        // A failed show leaves the slot as it was, so a load under way carries on.
        Queue(1, kind, Event::FailedToShow, slot.generation, "Ad is not loaded");
        return;
    }
    // A shown advert is spent; the game must request the next one.
    slot.loaded = false;
    ++slot.generation;
    if (kind == Kind::Interstitial) {
        ++interstitialShows;
    } else {
        ++rewardedShows;
    }
    Queue(1, kind, Event::Opened, slot.generation);
    if (mode_ == Mode::Manual) {
        slot.showing = true;
        return;
    }
    // Queued before the close so that the reward arrives first within the same update. With the
    // counter at 5, the opening is due at update 6, the reward and the close at 7.
    if (kind == Kind::Rewarded && mode_ != Mode::FillClosedEarly)
        Queue(2, kind, Event::Earned, slot.generation);
    Queue(2, kind, Event::Closed, slot.generation);
}

void AdService::Queue(std::uint64_t delay, Kind kind, Event event, std::uint64_t generation,
                      std::string message) {
    pending_.push_back({updates_ + delay, kind, event, generation, std::move(message)});
}

void AdService::Update() {
    // Must advance before the split: an event queued with delay 1 at count 5 is due at 6, which is
    // this call.
    ++updates_;
    // Handlers may request or show again; what they cause is due at a later call, never this one.
    std::vector<Pending> due;
    std::vector<Pending> later;
    for (Pending& pending : pending_)
        (pending.dueUpdate <= updates_ ? due : later).push_back(std::move(pending));
    // Has to happen before delivery, since handlers append to `pending_`; assigning afterwards
    // would lose their events.
    pending_ = std::move(later);
    for (const Pending& pending : due) Deliver(pending);
}

void AdService::Deliver(const Pending& pending) {
    Slot& slot = SlotOf(pending.kind);
    bool interstitial = pending.kind == Kind::Interstitial;
    switch (pending.event) {
        case Event::Loaded:
            if (pending.generation != slot.generation)
                return;
            // Set before the callback so that a handler can show the advert straight away.
            slot.loaded = true;
            Call(interstitial ? onInterstitialLoaded : onRewardedLoaded);
            return;
        case Event::FailedToLoad: {
            if (pending.generation != slot.generation)
                return;
            auto& failureHandler = interstitial ? onInterstitialFailedToLoad : onRewardedFailedToLoad;
            if (failureHandler)
                failureHandler(pending.message);
            if (onFailedToLoad)
                onFailedToLoad(pending.message);
            return;
        }
        case Event::Opened:
            Call(interstitial ? onInterstitialOpened : onRewardedOpening);
            return;
        case Event::FailedToShow: {
            auto& failureHandler = interstitial ? onInterstitialFailedToShow : onRewardedFailedToShow;
            if (failureHandler)
                failureHandler(pending.message);
            return;
        }
        case Event::Earned:
            // The amount is read at delivery, so a change made after the show still applies.
            if (onRewardEarned)
                onRewardEarned(rewardAmount_);
            return;
        case Event::Closed:
            Call(interstitial ? onInterstitialClosed : onRewardedClosed);
            return;
    }
}

}  // namespace plat
