/*
 * Holds a clip's samples and wraps them in a mixer chunk on demand. Samples still being made
 * arrive through a future, which turns invalid once they are taken.
 */
#include "engine/AudioClip.h"

#include <SDL_mixer.h>

#include <chrono>

#include "engine/AudioSystem.h"

namespace eng {

AudioClip::AudioClip(std::string name, std::vector<std::int16_t> samples)
    : name_(std::move(name)), samples_(std::move(samples)) {}

AudioClip::AudioClip(std::string name, std::future<std::vector<std::int16_t>> samples)
    : name_(std::move(name)), making_(std::move(samples)) {}

bool AudioClip::Ready() {
    if (making_.valid() && making_.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        samples_ = making_.get();
    return !making_.valid();
}

AudioClip::~AudioClip() {
    if (chunk_ && AudioSystem::IsOpen())
        Mix_FreeChunk(chunk_);
}

double AudioClip::Seconds() const {
    if (making_.valid())
        samples_ = making_.get();
    // Two samples make one stereo frame: 88200 samples / 2 / 44100 is 1 second.
    return static_cast<double>(samples_.size()) / 2.0 / AudioSystem::kSampleRate;
}

Mix_Chunk* AudioClip::Chunk() {
    // The mixer plays straight from samples_ without copying, so the vector must stay unchanged
    // while the chunk exists.
    if (!chunk_ && AudioSystem::IsOpen() && Ready() && !samples_.empty())
        chunk_ = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(samples_.data()),
                                   static_cast<Uint32>(samples_.size() * sizeof(std::int16_t)));
    return chunk_;
}

}  // namespace eng
