#pragma once

#include <cstdint>
#include <future>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace eng {

/// A sound held in memory as interleaved stereo 16-bit samples at the mixer's rate.
class AudioClip {
  public:
    AudioClip(std::string name, std::vector<std::int16_t> samples);
    /// A clip whose samples are still being made (on another thread); it plays once they are there.
    AudioClip(std::string name, std::future<std::vector<std::int16_t>> samples);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& Name() const { return name_; }
    /// The clip's length; waits for samples still being made.
    double Seconds() const;
    /// The mixer's chunk, made on first use; nullptr when no audio device is open or the samples are
    /// not made yet.
    Mix_Chunk* Chunk();
    /// Whether the samples are there (takes them from their maker when it has finished).
    bool Ready();

  private:
    std::string name_;
    // Taken from their maker by the first reader that finds them made (Seconds waits for them).
    mutable std::vector<std::int16_t> samples_;
    mutable std::future<std::vector<std::int16_t>> making_;
    Mix_Chunk* chunk_ = nullptr;
};

}  // namespace eng
