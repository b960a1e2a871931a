/*
 * Fills in the home scene's label and sound icon and answers its two buttons; the silent state it
 * shows is held by ManagerAudio.
 */
#include "shell/Home.h"

#include "core/Services.h"
#include "engine/Engine.h"
#include "shell/ManagerAudio.h"

namespace farm {

void Home::Restore() {
    if (playText)
        playText->text = Text(*this, "home.play");
    if (ButtonAudioImage && ManagerAudio::ins)
        ButtonAudioImage->sprite = ManagerAudio::ins->blSilent ? TurnOffAudio : TurnOnAudio;
}

void Home::ButtonPlay() {
    if (ManagerAudio::ins)
        ManagerAudio::ins->PlayAudio(Audio::Click);
    GetEngine().LoadScene(kFarmScene);
}

void Home::ButtonAudio() {
    if (!ManagerAudio::ins)
        return;
    ManagerAudio::ins->PlayAudio(Audio::Click);
    // The icons are swapped compared with Restore because blSilent still holds the old state: when
    // silent, the on icon is shown, as ChangeAudio is about to unmute.
    if (ButtonAudioImage)
        ButtonAudioImage->sprite = ManagerAudio::ins->blSilent ? TurnOnAudio : TurnOffAudio;
    ManagerAudio::ins->ChangeAudio();
}

}  // namespace farm
