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
    if (Mix_Chunk* chunk = clip->Chunk()) {
        Mix_Volume(channel_, static_cast<int>(volume_ * MIX_MAX_VOLUME));
        Mix_PlayChannel(channel_, chunk, loop ? -1 : 0);
    }
}

void AudioSource::Stop() {
    if (AudioSystem::IsOpen() && channel_ >= 0)
        Mix_HaltChannel(channel_);
}

void AudioSource::SetVolume(float volume) {
    volume_ = volume;
    if (AudioSystem::IsOpen() && channel_ >= 0)
        Mix_Volume(channel_, static_cast<int>(volume_ * MIX_MAX_VOLUME));
}

}  // namespace eng
