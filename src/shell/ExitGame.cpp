/*
 * Takes the player from the exit question to the quit. The back key and the exit button both go
 * through ShowDialog, which keeps checkPresent, the dialog object and the camera lock in step.
 * Agreeing sets blExit, asks for an advert, saves and starts ThankAndQuit, which quits only if its
 * own save succeeds and otherwise gives control back.
 */
#include "shell/ExitGame.h"

#include <exception>

#include "core/Adverts.h"
#include "core/CameraLock.h"
#include "core/Services.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "shell/BackTaker.h"
#include "shell/ManagerAudio.h"

namespace farm {

namespace {
void Click() {
    if (ManagerAudio::ins)
        ManagerAudio::ins->PlayAudio(Audio::Click);
}
void SetText(const eng::Ref<eng::UIText>& text, const std::string& value) {
    if (text)
        text->text = value;
}
}  // namespace

void ExitGame::Restore() {
    SetText(confirmText, Text(*this, "exit.confirm"));
    SetText(introductionText, Text(*this, "exit.question"));
    SetText(ButtonYesText, Text(*this, "exit.yes"));
    SetText(ButtonNoText, Text(*this, "exit.no"));
    SetText(ThankYouText, Text(*this, "exit.thank_you"));
    ShowDialog(false);
    if (ThankYou)
        ThankYou->SetActive(false);
}

void ExitGame::Update(float) {
    // Once per press: a key held over several frames flips the dialog only once.
    if (blExit || !GetEngine().GetInput().GetKeyDown(eng::Key::Back))
        return;
    // The farm closes what it has open first; the exit dialog opens when nothing was.
    if (!checkPresent && BackTaker::ins && BackTaker::ins->TakeBack())
        return;
    ShowDialog(!checkPresent);
}

void ExitGame::ShowDialog(bool open) {
    // Set before the check for Exit, so the open state stays right even without a dialog object.
    checkPresent = open;
    if (!Exit)
        return;
    Exit->SetActive(open);
    if (!CameraLock::current)
        return;
    if (open)
        CameraLock::current->lockCam(*Exit, "exit");
    else
        CameraLock::current->unlockCam(*Exit);
}

void ExitGame::ButtonExitGame() {
    ShowDialog(true);
}

void ExitGame::ButtonNo() {
    Click();
    ShowDialog(false);
}

void ExitGame::ButtonYes() {
    if (AD)
        AD->SetActive(false);
    Click();
    blExit = true;
    ShowDialog(false);
    // An exception from the advert is swallowed so that it cannot keep the save below from
    // running.
    try {
        if (Adverts::ins)
            Adverts::ins->ShowInterstitial();
    } catch (const std::exception&) {
    }
    // The result is not needed here: this early save covers a kill during the thanks, and
    // ThankAndQuit decides by its own.
    SaveAll();
    StartRoutine(ThankAndQuit());
}

bool ExitGame::SaveAll() {
    auto& store = Store(*this);
    if (store.Flush() == 0)
        return true;
    Log(*this, "exit: the save could not be written (" + std::to_string(store.UnsavedChanges()) +
                   " changes); staying open");
    return false;
}

eng::Routine ExitGame::ThankAndQuit() {
    if (ThankYou)
        ThankYou->SetActive(true);
    co_await eng::WaitSeconds{kThankYouSeconds};
    // Saved again because the store may have changed during the three-second wait.
    if (SaveAll()) {
        GetEngine().Quit();
        co_return;
    }
    // Quitting now would lose the farm: the player is told and may try again later.
    SetText(ThankYouText, Text(*this, "save.cannot_save_now"));
    co_await eng::WaitSeconds{kThankYouSeconds};
    if (ThankYou)
        ThankYou->SetActive(false);
    // Restored once the panel is hidden, so the next attempt starts with the thanks and a working
    // back key.
    SetText(ThankYouText, Text(*this, "exit.thank_you"));
    blExit = false;
}

}  // namespace farm
