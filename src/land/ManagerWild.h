#pragma once

#include <string>
#include <vector>

#include "core/LandUnlocks.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/UIText.h"
#include "engine/Vec2.h"

namespace farm {

/// The land plots: their states, prices and unlock levels, and the two plot dialogs (a confirmation with
/// the price, a note with the level needed). Covers only forward their taps here.
class ManagerWild : public eng::Component, public LandUnlocks {
  public:
    static constexpr int kLocked = 0;
    static constexpr int kBuyable = 1;
    static constexpr int kBought = 2;

    static eng::Ref<ManagerWild> ins;

    /// The plot offered in the open confirmation.
    int IdPlotNow = 0;
    /// Plot states, index = plot index.
    std::vector<int> StatusPlot;
    /// Listed in the level-up dialog for each plot a level makes buyable.
    std::string IconUnlock = "icon_plot_unlock";
    eng::Ref<eng::UIText> TitleText;
    eng::Ref<eng::UIText> DecriptionText;
    eng::Ref<eng::UIText> ButtonConfirmText;
    eng::Ref<eng::UIText> ButtonBackText;
    eng::Ref<eng::UIText> CoinBuyPlotText;
    eng::Ref<eng::SceneObject> Comfirm;
    /// Price, unlock level (counted from 0) and cover of each plot: parallel, index = plot index.
    std::vector<int> PurchasePlot;
    std::vector<int> LevelUnlock;
    std::vector<eng::Ref<eng::SceneObject>> Plot;
    eng::Ref<eng::UIText> TitleNoteText;
    eng::Ref<eng::UIText> InformationNoteText;
    eng::Ref<eng::UIText> ConfirmNoteText;
    eng::Ref<eng::SceneObject> Note;
    /// Where each cover's centre and each wild tree stand (scene-set), so a report can name them after
    /// they are gone.
    std::vector<eng::Vec2> PlotCentre;
    std::vector<eng::Vec2> WildPosition;

    void Register() override;
    void Restore() override { InitData(); }
    /// The dialogs' texts, then the plot states: written once on the first start, read afterwards.
    void InitData();
    /// Opens the note or the confirmation for a tapped plot.
    void RegisterUnlockPlot(int idPlot);
    void ButtonAgree();
    void ButtonBack();
    void ButtonConfirmNote();
    void CheckUnlock(int level) override;

    int PlotCount() const { return static_cast<int>(Plot.size()); }

  private:
    void ShowNote(const std::string& text);
    void Open(const eng::Ref<eng::SceneObject>& dialog, const char* holderName);
    void Close(const eng::Ref<eng::SceneObject>& dialog);
    void Click();
    void DestroyCover(int idPlot);
};

}  // namespace farm
