#include "engine/AudioClip.h"

#include <SDL_mixer.h>

#include "engine/AudioSystem.h"

namespace eng {

AudioClip::AudioClip(std::string name, std::vector<std::int16_t> samples)
    : name_(std::move(name)), samples_(std::move(samples)) {}

AudioClip::~AudioClip() {
    if (chunk_ && AudioSystem::IsOpen())
        Mix_FreeChunk(chunk_);
}

double AudioClip::Seconds() const {
    return static_cast<double>(samples_.size()) / 2.0 / AudioSystem::kSampleRate;
}

Mix_Chunk* AudioClip::Chunk() {
    if (!chunk_ && AudioSystem::IsOpen() && !samples_.empty())
        chunk_ = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(samples_.data()),
                                   static_cast<Uint32>(samples_.size() * sizeof(std::int16_t)));
    return chunk_;
}

}  // namespace eng
