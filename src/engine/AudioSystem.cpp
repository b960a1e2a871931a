/*
 * Opens and closes the audio device and hands out mixer channels, using state shared by the whole
 * process. The first Open settles the result, and later calls return it until Close resets the
 * flags.
 */
#include "engine/AudioSystem.h"

#include <SDL.h>
#include <SDL_mixer.h>

namespace eng {

namespace {
bool gOpen = false;
bool gTried = false;
int gNextChannel = 0;
std::string gError;
}  // namespace

bool AudioSystem::Open(bool silentDriver) {
    if (gTried)
        return gOpen;
    gTried = true;
    // Must come before audio starts, because SDL picks its driver then.
    if (silentDriver)
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        gError = SDL_GetError();
        return false;
    }
    // Effects are made in this exact format, so the device must take it as it is.
    if (Mix_OpenAudioDevice(kSampleRate, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
        gError = Mix_GetError();
        // Undone here because Close skips the teardown when opening failed.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kChannels);
    gOpen = true;
    return true;
}

void AudioSystem::Close() {
    if (gOpen) {
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    gOpen = false;
    gTried = false;
    gNextChannel = 0;
}

bool AudioSystem::IsOpen() {
    return gOpen;
}

int AudioSystem::AllocateChannel() {
    // Wraps after 32, so the 33rd source shares channel 0 with the first.
    return gNextChannel++ % kChannels;
}

const std::string& AudioSystem::LastError() {
    return gError;
}

}  // namespace eng
