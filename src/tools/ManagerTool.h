#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/Vec2.h"
#include "tools/DetailClock.h"

namespace farm {

class ManagerClock;

/// Everything that pops up over the map in answer to a tap (clock, seed popup, food and animal popups,
/// hold-to-move indicator), closed together by DisableTool, and the reward effects.
class ManagerTool : public eng::Component {
public:
    static eng::Ref<ManagerTool> ins;

    int numberToolPresent = 0;
    std::vector<eng::Ref<eng::SceneObject>> ToolPresent;
    eng::Vec2 lastScale{1.f, 1.f};
    eng::Ref<ManagerClock> MnClock;
    DetailClock detailClock;
    bool dragging = false;
    bool collidered = false;
    int idSeed = 0;
    int idAnimal = 0;
    int idBreed = 0;
    int idSeriBreed = 0;
    int idToolHarvestBreed = 0;
    eng::Ref<eng::SceneObject> Clock;
    eng::Ref<eng::SceneObject> TimeMove;
    eng::Ref<eng::SceneObject> ToolCrop;
    std::vector<eng::Ref<eng::SceneObject>> toolCage;
    std::vector<eng::Ref<eng::SceneObject>> toolAnimal;
    std::string ExpCoin = "ExpCoin";
    std::string EatOne = "EatOne";
    std::string TreeGrowPrefabs = "TreeGrow";
    std::string SeedsPrefabs = "SeedDrag";
    std::string TimeWaitPrefabs = "TimeWait";

    void Register() override;
    void Restore() override;

    // Closing.
    void DisableTool();
    void HideClock();
    void RegisterPresentTool(eng::SceneObject* tool);

    // Clock popup.
    void RegisterShowClock(int stype, int product, int idproduct, int idshow, const std::string& name,
                           eng::Vec2 target);
    void ShowClockCrop(int timeLive, int totalTime);
    void ShowClockTree(int timeLive, int totalTime);
    void ShowClockBread(int status, int timeLive, int totalTime);

    // Popups.
    void OpenToolCrops(eng::Vec2 destination);
    void HideToolCrops();
    void AppearToolCrops();
    void ShowToolCage(int idBreed, eng::Vec3 target);
    void ShowToolAnimal(int idBreed, eng::Vec3 target);
    void HideToolAnimal();

    // Hold-to-move indicator.
    void RegisterTimeMove(eng::Vec3 target);
    void CloseTimeMove();

    // Effects.
    /// A reward flight from target; its amounts are kept in the store until their icons credit them.
    void RegisterExperienceCoin(int valuaCoin, int valueExp, eng::Vec3 target);
    /// The item pop-up: "-" and the quantity, with the item's icon.
    void RegisterEatOne(int quantity, const std::string& spr, eng::Vec3 target);
    /// The growth sparkle.
    void RegisterTreeGrow(eng::Vec3 target);

private:
    eng::Routine CreditLeftovers(int coins, int exp);
};

}  // namespace farm
