#pragma once

#include <optional>
#include <utility>

#include <string>
#include <vector>

#include "core/Popups.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Vec2.h"
#include "tools/DetailClock.h"

namespace farm {

class ManagerClock;

/// Everything that pops up over the map in answer to a tap (clock, seed popup, food and animal popups,
/// hold-to-move indicator), closed together by DisableTool, and the reward effects.
class ManagerTool : public eng::Component, public Popups {
  public:
    static eng::Ref<ManagerTool> ins;

    /// Popups registered as open since the last DisableTool.
    int numberToolPresent = 0;
    /// The open popups; the first numberToolPresent entries are valid.
    std::vector<eng::Ref<eng::SceneObject>> ToolPresent;
    /// The seed popup's scale saved by HideToolCrops.
    eng::Vec2 lastScale{1.f, 1.f};
    /// The clock popup's component, taken from Clock at the second pass.
    eng::Ref<ManagerClock> MnClock;
    /// What the clock popup shows now.
    DetailClock detailClock;
    /// A tool icon (seed, food, animal, harvest tool) is being dragged.
    bool dragging = false;
    /// The dragged seed has planted at least one field; set by the field, cleared by the seed tool.
    bool collidered = false;
    /// Catalog index of the seed being dragged.
    int idSeed = 0;
    /// Kind of the animal icon being dragged.
    int idAnimal = 0;
    /// Kind of the pen whose popups are open.
    int idBreed = 0;
    /// Serial of the pen whose popups are open.
    int idSeriBreed = 0;
    /// Kind of the harvest tool being dragged.
    int idToolHarvestBreed = 0;
    /// The clock popup.
    eng::Ref<eng::SceneObject> Clock;
    /// The hold-to-move indicator.
    eng::Ref<eng::SceneObject> TimeMove;
    /// The hold-to-move indicator's radial fill.
    eng::Ref<eng::SpriteRenderer> timeMoveFill;
    /// The seed popup (holds the ToolCrops icons).
    eng::Ref<eng::SceneObject> ToolCrop;
    /// The food popup of each pen kind.
    std::vector<eng::Ref<eng::SceneObject>> toolCage;
    /// The animal popup of each pen kind.
    std::vector<eng::Ref<eng::SceneObject>> toolAnimal;
    /// Templates of the effects and the dragged copies.
    std::string ExpCoin = "ExpCoin";
    std::string EatOne = "EatOne";
    std::string TreeGrowPrefabs = "TreeGrow";
    std::string SeedsPrefabs = "SeedDrag";
    std::string TimeWaitPrefabs = "TimeWait";

    /// The long press the hold-to-move indicator shows; it fills up as the press turns into a move.
    static constexpr float kTimeMoveSeconds = 0.65f;
    /// How far into the long press the indicator appears (so a plain tap never flashes it).
    static constexpr float kTimeMoveShownAfter = 0.1f;

    void Register() override;
    void Restore() override;
    /// Fills the hold-to-move indicator while it is shown.
    void Update(float dt) override;

    // Closing.
    /// Hides the clock and deactivates every registered popup; the hold-to-move indicator stays.
    void DisableTool() override;
    /// Hides the clock popup if it is shown.
    void HideClock();
    /// Adds a popup to the open list (the same object may be listed twice).
    void RegisterPresentTool(eng::SceneObject* tool);

    // Clock popup.
    /// Shows the clock at target for one object: stype 0 field, 1 animal, 2 tree. name is not shown.
    void RegisterShowClock(int stype, int product, int idproduct, int idshow, const std::string& name,
                           eng::Vec2 target);
    /// A field's clock: the part grown, and the time left or "Harvest" once it is up.
    void ShowClockCrop(int timeLive, int totalTime);
    /// A tree's clock, as a field's.
    void ShowClockTree(int timeLive, int totalTime);
    /// An animal's clock by its status: 0 hungry, 1 growing, 2 ready; other values change nothing.
    void ShowClockBread(int status, int timeLive, int totalTime);
    /// The part of a countdown grown: 1 for a total of 0, always within 0 and 1.
    static float GrownFill(int timeLive, int totalTime);

    // Popups.
    /// Opens the seed popup above and left of a field.
    void OpenToolCrops(eng::Vec2 destination);
    /// Shrinks the seed popup to nothing without deactivating it, so a dragged icon keeps its events.
    void HideToolCrops();
    /// Gives the seed popup back the scale HideToolCrops took away.
    void AppearToolCrops();
    /// Opens the food popup of a pen kind at target.
    void ShowToolCage(int idBreed, eng::Vec3 target);
    /// Opens the animal popup of a pen kind at target.
    void ShowToolAnimal(int idBreed, eng::Vec3 target);
    /// Deactivates the animal popup of the pen kind idBreed (it stays in the open list).
    void HideToolAnimal();
    /// The clock popup's size in world units (face and label), centred on its position.
    eng::Vec2 clockExtent{1.6f, 1.6f};
    /// The world box every open popup and the clock cover, if any is open.
    std::optional<std::pair<eng::Vec2, eng::Vec2>> OpenPopupsBox() const;

    // Hold-to-move indicator.
    /// Shows the indicator at target and starts filling it.
    void RegisterTimeMove(eng::Vec3 target);
    /// Hides the indicator.
    void CloseTimeMove();
    /// The indicator's fill after it has been shown for shownSeconds: full when the press becomes a move.
    static float TimeMoveFillAt(float shownSeconds);

    // State for the play harness's dump.
    /// One tool icon of an open popup.
    struct ToolIcon {
        std::string popup;   ///< name of the popup object
        std::string tool;    ///< "seed", "food", "harvest" or "animal"
        int id = 0;          ///< the seed, food, pen or animal kind of the icon
        eng::Vec3 position;  ///< world position of the icon now
        bool locked = false;
    };
    /// The registered popups that are active now.
    std::vector<eng::SceneObject*> OpenTools() const;
    /// The tool icons of the open popups, in popup then icon order.
    std::vector<ToolIcon> OpenToolIcons() const;
    /// The clock's fill and text now (1 and empty without a clock).
    float ClockFill() const;
    std::string ClockText() const;
    /// The hold-to-move indicator: shown, where, and how full.
    bool TimeMoveActive() const;
    eng::Vec3 TimeMovePosition() const;
    float TimeMoveFill() const;

    // Effects.
    /// A reward flight from target; its amounts are kept in the store until their icons credit them.
    /// `reserved`: ReserveFlights already put them there.
    void RegisterExperienceCoin(int valuaCoin, int valueExp, eng::Vec3 target, bool reserved = false);
    /// Puts a reward of several flights in the store's in-flight total before the first one leaves, so
    /// flights that never start are credited at the next start.
    void ReserveFlights(int coins, int exp);
    /// The item pop-up: "-" and the quantity, with the item's icon.
    void RegisterEatOne(int quantity, const std::string& spr, eng::Vec3 target);
    /// The growth sparkle.
    void RegisterTreeGrow(eng::Vec3 target);

  private:
    eng::Routine CreditLeftovers(int coins, int exp);

    void ShowClock(float fill, const std::string& text);
    /// Glides the camera until every open popup is whole on screen.
    void RevealOpenPopups();
    static eng::SceneObject* Entry(const std::vector<eng::Ref<eng::SceneObject>>& list, int index);
    float timeMoveElapsed_ = 0.f;
};

}  // namespace farm
