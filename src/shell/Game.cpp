/*
 * Plays the start sound on restore and a click before loading the home scene, skipping either
 * without a ManagerAudio.
 */
#include "shell/Game.h"

#include "engine/Engine.h"
#include "shell/ManagerAudio.h"

namespace farm {

void Game::Restore() {
    if (ManagerAudio::ins)
        ManagerAudio::ins->PlayAudio(Audio::StartGame);
}

void Game::ButtonHome() {
    if (ManagerAudio::ins)
        ManagerAudio::ins->PlayAudio(Audio::Click);
    GetEngine().LoadScene(kHomeScene);
}

}  // namespace farm
