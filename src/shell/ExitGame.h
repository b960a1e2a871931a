#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "engine/UIText.h"

namespace farm {

/// The exit confirmation, opened by its button or the back key. Agreeing thanks the player for a few
/// seconds and quits once the save is written.
class ExitGame : public eng::Component {
  public:
    static constexpr double kThankYouSeconds = 3.0;

    bool blExit = false;        ///< exit confirmed: the back key does nothing from then on
    bool checkPresent = false;  ///< the dialog is open
    eng::Ref<eng::SceneObject> Exit;
    eng::Ref<eng::SceneObject> ThankYou;
    eng::Ref<eng::SceneObject> AD;
    eng::Ref<eng::UIText> confirmText;
    eng::Ref<eng::UIText> introductionText;
    eng::Ref<eng::UIText> ButtonYesText;
    eng::Ref<eng::UIText> ButtonNoText;
    eng::Ref<eng::UIText> ThankYouText;

    void Restore() override;
    void Update(float dt) override;

    void ButtonExitGame();
    void ButtonNo();
    void ButtonYes();

  private:
    eng::Routine ThankAndQuit();
    void ShowDialog(bool open);
    /// Writes the save; false (and logged) while the storage refuses it.
    bool SaveAll();
};

}  // namespace farm
