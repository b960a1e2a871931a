#pragma once

#include <string>
#include <vector>

#include "core/OrderPro.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SpriteRenderer.h"

namespace farm {

/// The main house: grows one stage per confirmed level-up dialog, saved under "LevelHouse".
class ManagerHouse : public eng::Component {
  public:
    static eng::Ref<ManagerHouse> ins;

    int LevelHouseNow = 0;
    eng::Ref<eng::SpriteRenderer> spHouse;
    std::vector<std::string> sprHouse;
    std::vector<int> levelHouse;
    std::vector<OrderPro> orderPro;

    void Register() override;
    void Restore() override;

    /// Reaches the next stage when the level is at or above that stage's level.
    void CheckUpdate(int level);
    void UpdateMainHouse();
    void Order();

  private:
    void Show();
};

}  // namespace farm
