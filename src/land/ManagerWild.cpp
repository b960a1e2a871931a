/*
 * Manages the land plots, each of which goes from locked to buyable to bought. InitData loads the
 * saved states and removes the covers of bought land, CheckUnlock makes plots buyable on
 * level-ups, and RegisterUnlockPlot answers a tap with a purchase question or a note. ButtonAgree
 * completes the purchase of the plot remembered in IdPlotNow. Each state change is written to the
 * store at once, and InitData must run before the others because it sizes StatusPlot.
 */
#include "land/ManagerWild.h"

#include "camera/MainCamera.h"
#include "core/ManagerCoin.h"
#include "core/ManagerEXP.h"
#include "core/SaveKeys.h"
#include "core/Services.h"
#include "core/SingleInstance.h"
#include "shell/ManagerAudio.h"
#include "tools/Notification.h"

namespace farm {

eng::Ref<ManagerWild> ManagerWild::ins;

namespace {

void SetText(const eng::Ref<eng::UIText>& t, const std::string& s) {
    if (t)
        t->text = s;
}

}  // namespace

void ManagerWild::Register() {
    // The LandUnlocks reference is set only if this object registered as the single instance, so
    // both references name the same manager.
    if (RegisterSingleInstance(this, ins))
        LandUnlocks::ins = RefTo<LandUnlocks>(this);
}

void ManagerWild::InitData() {
    SetText(TitleText, Text(*this, "plot.title"));
    SetText(TitleNoteText, Text(*this, "plot.title"));
    SetText(ButtonConfirmText, Text(*this, "plot.confirm"));
    SetText(ConfirmNoteText, Text(*this, "plot.confirm"));
    SetText(ButtonBackText, Text(*this, "button.back"));

    auto& store = Store(*this);
    // Everything starts as locked, so the branches below that return or continue early need not
    // set the state again.
    StatusPlot.assign(Plot.size(), kLocked);
    // This key marks that plots were saved before; without it every plot's state is written as
    // locked.
    if (!store.HasKey(SaveKeys::StatusExplands())) {
        // All plots start locked whatever their unlock level: level-ups open them.
        store.SetInt(SaveKeys::StatusExplands(), 0);
        for (int i = 0; i < PlotCount(); ++i) store.SetInt(SaveKeys::StatusPlot(i), kLocked);
        return;
    }
    for (int i = 0; i < PlotCount(); ++i) {
        const std::string key = SaveKeys::StatusPlot(i);
        if (!store.HasKey(key)) {
            // A plot the map gained in an update starts locked.
            store.SetInt(key, kLocked);
            continue;
        }
        const int stored = store.GetInt(key);
        if (stored < kLocked || stored > kBought) {
            // A damaged value never opens or removes land that was not bought.
            Log(*this, "saved " + key + " is " + std::to_string(stored) + "; read and stored as 0");
            store.SetInt(key, kLocked);
            continue;
        }
        // Only values from kLocked to kBought get this far, so later code can rely on a known
        // state.
        StatusPlot[static_cast<std::size_t>(i)] = stored;
        if (stored == kBought)
            DestroyCover(i);
    }
}

void ManagerWild::RegisterUnlockPlot(int idPlot) {
    if (idPlot < 0 || idPlot >= PlotCount() || StatusPlot.empty())
        return;
    // Comes before the plot's own state, so while plot 0 is locked a tap on any plot shows plot
    // 0's level. LevelUnlock counts from zero and the text from one: a stored 4 is shown as 5.
    if (StatusPlot[0] == kLocked) {
        // Land expansion as a whole opens with plot 0.
        ShowNote(Text(*this, "plot.expansion_locked", {{"level", std::to_string(LevelUnlock[0] + 1)}}));
        return;
    }
    const auto i = static_cast<std::size_t>(idPlot);
    if (StatusPlot[i] == kBuyable) {
        // Remembered for ButtonAgree, which takes no argument and buys whichever plot was asked
        // about last.
        IdPlotNow = idPlot;
        SetText(DecriptionText, Text(*this, "plot.buy_question"));
        SetText(CoinBuyPlotText, std::to_string(PurchasePlot[i]));
        Open(Comfirm, "plot confirmation");
    } else if (StatusPlot[i] == kLocked) {
        ShowNote(Text(*this, "plot.locked", {{"level", std::to_string(LevelUnlock[i] + 1)}}));
    }
    // Any other state opens no dialog, so the camera stays free.
}

void ManagerWild::ButtonAgree() {
    Click();
    Close(Comfirm);
    const auto i = static_cast<std::size_t>(IdPlotNow);
    // The range is tested before the index is used, so a negative id does not reach the array. The
    // state test stops a second confirmation from charging for a plot that is already bought.
    if (IdPlotNow < 0 || IdPlotNow >= PlotCount() || StatusPlot[i] != kBuyable)
        return;
    const int price = PurchasePlot[i];
    // Without a coin manager the purchase is refused just as it is for too few coins, so land is
    // not given away free.
    if (!ManagerCoin::ins || !ManagerCoin::ins->CheckCoin(price)) {
        if (Notification::ins)
            Notification::ins->Below(Text(*this, "notice.not_enough_coin_for_more"));
        return;
    }
    StatusPlot[i] = kBought;
    Store(*this).SetInt(SaveKeys::StatusPlot(IdPlotNow), kBought);
    ManagerCoin::ins->MinusCoin(price);
    DestroyCover(IdPlotNow);
}

void ManagerWild::ButtonBack() {
    Click();
    Close(Comfirm);
}

void ManagerWild::ButtonConfirmNote() {
    Click();
    Close(Note);
}

void ManagerWild::CheckUnlock(int level) {
    for (int i = 0; i < PlotCount(); ++i) {
        // LevelUnlock needs an entry for each plot. At level 5, locked plots with values 3 and 5
        // become buyable and one with 6 stays locked.
        const auto k = static_cast<std::size_t>(i);
        // A plot whose level was passed earlier opens at the next level-up too.
        if (StatusPlot[k] != kLocked || LevelUnlock[k] > level)
            continue;
        StatusPlot[k] = kBuyable;
        Store(*this).SetInt(SaveKeys::StatusPlot(i), kBuyable);
        // Runs once per plot opened, so a level-up that opens two plots registers the icon twice.
        if (ManagerEXP::ins)
            ManagerEXP::ins->RegisterUnlockItem(IconUnlock);
    }
}

void ManagerWild::ShowNote(const std::string& text) {
    SetText(InformationNoteText, text);
    Open(Note, "plot note");
}

// The camera is held only while a dialog is open, by the dialog itself.
void ManagerWild::Open(const eng::Ref<eng::SceneObject>& dialog, const char* holderName) {
    if (!dialog)
        return;
    dialog->SetActive(true);
    // The dialog object itself is the key for the lock, and Close passes the same object to
    // release it.
    if (MainCamera::instance)
        MainCamera::instance->lockCam(*dialog, holderName);
}

void ManagerWild::Close(const eng::Ref<eng::SceneObject>& dialog) {
    if (!dialog)
        return;
    // The camera is released before the dialog is hidden; a missing camera does not keep the
    // dialog from closing.
    if (MainCamera::instance)
        MainCamera::instance->unlockCam(*dialog);
    dialog->SetActive(false);
}

void ManagerWild::Click() {
    if (ManagerAudio::ins)
        ManagerAudio::ins->PlayAudio(Audio::Click);
}

void ManagerWild::DestroyCover(int idPlot) {
    auto& cover = Plot[static_cast<std::size_t>(idPlot)];
    // The cover may be absent, in which case the plot's state alone changes.
    if (cover)
        GetEngine().Destroy(cover.get());
}

}  // namespace farm
