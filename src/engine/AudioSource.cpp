/*
 * Plays a clip on the channel taken at registration. Play starts the sound at once or, for a loop
 * whose samples are still being made, sets a flag that Update polls until it can start. Stop
 * clears the flag, so a stopped loop does not start later.
 */
#include "engine/AudioSource.h"

#include <SDL_mixer.h>

#include "engine/AudioSystem.h"

namespace eng {

void AudioSource::Register() {
    channel_ = AudioSystem::AllocateChannel();
}

void AudioSource::Restore() {
    if (playOnStart)
        Play();
}

void AudioSource::OnDestroyed() {
    Stop();
}

void AudioSource::Play() {
    ++playCount_;
    if (!clip || !AudioSystem::IsOpen())
        return;
    // An effect not made yet is skipped; a loop starts as soon as it is there.
    loopWaiting_ = loop && !clip->Ready();
    if (loopWaiting_)
        return;
    if (Mix_Chunk* chunk = clip->Chunk()) {
        // Set before each start because channel numbers wrap round and another source may have
        // left its own volume there. A volume of 0.5 becomes 64 of 128.
        Mix_Volume(channel_, static_cast<int>(volume_ * MIX_MAX_VOLUME));
        Mix_PlayChannel(channel_, chunk, loop ? -1 : 0);
    }
}

void AudioSource::Update(float) {
    if (!loopWaiting_ || !clip || !clip->Ready())
        return;
    loopWaiting_ = false;
    if (Mix_Chunk* chunk = clip->Chunk()) {
        Mix_Volume(channel_, static_cast<int>(volume_ * MIX_MAX_VOLUME));
        Mix_PlayChannel(channel_, chunk, -1);
    }
}

bool AudioSource::Playing() const {
    return AudioSystem::IsOpen() && channel_ >= 0 && Mix_Playing(channel_) != 0;
}

void AudioSource::Stop() {
    loopWaiting_ = false;
    if (AudioSystem::IsOpen() && channel_ >= 0)
        Mix_HaltChannel(channel_);
}

void AudioSource::SetVolume(float volume) {
    volume_ = volume;
    if (AudioSystem::IsOpen() && channel_ >= 0)
        Mix_Volume(channel_, static_cast<int>(volume_ * MIX_MAX_VOLUME));
}

}  // namespace eng
