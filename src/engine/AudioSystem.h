#pragma once

#include <string>

namespace eng {

/// The audio device. The game keeps running, silent, when no device opens.
class AudioSystem {
  public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 32;

    /// Opens the device once; false (and silent play) when there is none. `silentDriver` plays into
    /// SDL's silent driver without looking for a sound card (headless runs).
    static bool Open(bool silentDriver = false);
    static void Close();
    static bool IsOpen();
    /// A mixing channel of its own for each audio source.
    static int AllocateChannel();
    /// Why opening failed, if it did.
    static const std::string& LastError();
};

}  // namespace eng
