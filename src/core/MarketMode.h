#pragma once

namespace farm {

/// The market's mode, which steers every tap on the map. The values are the integers the dump reports.
enum class MarketMode : int {
    Normal = 0,    ///< objects open their popups, clocks and harvests; a map cell places a crop field
    Placing = 1,   ///< a bought item waits for its place; taps on objects only start the back-button hint
    Clearing = 2,  ///< taps remove placed objects and wild trees
};

/// The integer of a mode, as saved in dumps and logs.
constexpr int ModeNumber(MarketMode mode) {
    return static_cast<int>(mode);
}

}  // namespace farm
