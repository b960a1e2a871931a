#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace eng {

/// A sound held in memory as interleaved stereo 16-bit samples at the mixer's rate.
class AudioClip {
  public:
    AudioClip(std::string name, std::vector<std::int16_t> samples);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& Name() const { return name_; }
    double Seconds() const;
    /// The mixer's chunk, made on first use; nullptr when no audio device is open.
    Mix_Chunk* Chunk();

  private:
    std::string name_;
    std::vector<std::int16_t> samples_;
    Mix_Chunk* chunk_ = nullptr;
};

}  // namespace eng
