/*
 * Builds a looping music source and one source per effect on the single registered instance, then
 * plays them on request. Register has to run before Restore, which applies the saved switch before
 * it starts the music, so a silenced game opens quietly. Silence works by volume alone, so the
 * music needs no restart when sound returns.
 */
#include "shell/ManagerAudio.h"

#include "core/SaveKeys.h"
#include "core/Services.h"
#include "core/SingleInstance.h"
#include "engine/SceneObject.h"
#include "shell/SoundBank.h"

namespace farm {

eng::Ref<ManagerAudio> ManagerAudio::ins;

void ManagerAudio::Register() {
    if (!RegisterSingleInstance(this, ins))
        return;
    Sounds::ins = RefTo<Sounds>(this);
    Object().persistent = true;
    // The sources are built here rather than by the scene: they belong to whichever scene came first.
    const SoundBank* bank = GetEngine().Service<SoundBank>();
    auto* music = Object().AddComponent<eng::AudioSource>();
    music->loop = true;
    if (bank)
        music->clip = bank->Music();
    Music = RefTo(music);
    for (int i = 0; i < kAudioCount; ++i) {
        auto* source = Object().AddComponent<eng::AudioSource>();
        if (bank)
            source->clip = bank->Effect(static_cast<Audio>(i));
        // Added even without a clip, because PlayAudio uses the Audio value as the index into this
        // list.
        Sound.push_back(RefTo(source));
    }
}

void ManagerAudio::Restore() {
    InitData();
    if (Music)
        Music->Play();
}

void ManagerAudio::InitData() {
    auto& store = Store(*this);
    if (!store.HasKey(SaveKeys::StatusAudio())) {
        store.SetInt(SaveKeys::StatusAudio(), 0);
        return;
    }
    // Only 1 means silent; 0, also written on a first run, leaves the volumes as they are.
    if (store.GetInt(SaveKeys::StatusAudio()) == 1) {
        blSilent = true;
        SetAllVolumes(0.f);
    }
}

void ManagerAudio::PlayAudio(Audio audio) {
    const auto i = static_cast<std::size_t>(audio);
    // With 256 effects held, the next one pushes out the oldest. Effects are recorded even when
    // silent or without a source.
    if (played_.size() >= kKeptPlayed)
        played_.erase(played_.begin());
    played_.push_back(audio);
    if (i < Sound.size() && Sound[i])
        Sound[i]->Play();
}

void ManagerAudio::ChangeAudio() {
    if (blSilent) {
        blSilent = false;
        Store(*this).SetInt(SaveKeys::StatusAudio(), 0);
        SetAllVolumes(1.f);
    } else {
        blSilent = true;
        Store(*this).SetInt(SaveKeys::StatusAudio(), 1);
        SetAllVolumes(0.f);
    }
}

void ManagerAudio::SetAllVolumes(float volume) {
    if (Music)
        Music->SetVolume(volume);
    for (auto& s : Sound)
        if (s)
            s->SetVolume(volume);
}

std::vector<Audio> ManagerAudio::TakePlayed() {
    return std::exchange(played_, {});
}

}  // namespace farm
