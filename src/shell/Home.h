#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"

namespace farm {

/// The home scene: the play button and the sound switch.
class Home : public eng::Component {
  public:
    static constexpr const char* kFarmScene = "Game";

    std::string TurnOnAudio = "icon_sound_on";
    std::string TurnOffAudio = "icon_sound_off";
    eng::Ref<eng::UIImage> ButtonAudioImage;
    eng::Ref<eng::UIText> playText;

    void Restore() override;
    void ButtonPlay();
    /// Shows the face of the state the switch turns to, then switches the sound.
    void ButtonAudio();
};

}  // namespace farm
