#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/UIImage.h"
#include "engine/UIRect.h"
#include "engine/UIText.h"

namespace farm {

/// Experience, level and the level-up dialog. Values live only in the store.
class ManagerEXP : public eng::Component {
  public:
    static eng::Ref<ManagerEXP> ins;

    eng::Ref<eng::SceneObject> pointerExp;  ///< where experience flights land
    int numberItemUnlock = 0;
    std::string NewItemPrefabs;
    std::vector<eng::Ref<eng::SceneObject>> ItemUnlock;
    eng::Ref<eng::UIText> levelText;
    eng::Ref<eng::UIText> DecriptionText;
    eng::Ref<eng::UIText> ExperienceText;
    eng::Ref<eng::UIImage> ContentExperience;
    eng::Ref<eng::UIImage> LevelUpImage;
    eng::Ref<eng::UIImage> ContinuaImage;
    eng::Ref<eng::SceneObject> ContentNewItem;
    eng::Ref<eng::UIRect> rectTransform;
    std::string NewItemENG = "NewItemENG";
    std::string NewItemVNS = "NewItemVNS";
    eng::Ref<eng::SceneObject> Decription;
    eng::Ref<eng::SceneObject> LevelUp;
    std::vector<std::string> LevelUpSprite{"ribbon", "ribbon"};
    std::vector<std::string> ContinuaSprite{"btn_green", "btn_green"};
    /// Labels drawn over the title and confirm images (the art carries no text): [0] Vietnamese, [1] English.
    eng::Ref<eng::UIText> LevelUpTitleText;
    eng::Ref<eng::UIText> ContinueText;
    std::vector<int> experienceLevel;

    void Register() override;
    void Restore() override;

    int experience() const;
    void set_experience(int v);
    int level() const;
    void set_level(int v);
    int maxExpereinceLevel() const;
    void set_maxExpereinceLevel(int v);

    void ReceiveExp(int value);
    void UnLockLevel();
    void ShowUI();
    void ShowLevelUp();
    void RegisterUnlockItem(const std::string& spr);
    void AddItemUnlock();
    void ResetUnlockItem();
    void ButtonConfirm();

    /// The target the table gives for a level (30 at level 0; from level 20 on it grows by 1.2 a level).
    int TableTarget(int lvl) const;

  private:
    int ReadWithDefault(const std::string& key, int def) const;
};

}  // namespace farm
