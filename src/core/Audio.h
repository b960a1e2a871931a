#pragma once

namespace farm {

/// The game's sound effects; each value is the index of that effect's source.
enum class Audio : int {
    Click = 0,
    Crop = 1,
    Harvest = 2,
    Seccess = 3,
    Select = 4,
    StartGame = 5,
    Fail = 6,
    LevelUp = 7,
    Magic = 8,
    Tap = 9,
};

/// Number of entries in `Audio`.
constexpr int kAudioCount = 10;

}  // namespace farm
