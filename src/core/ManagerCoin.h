#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/UIText.h"

namespace farm {

/// The coin balance, kept only in the store ("Coin"), and its counter.
class ManagerCoin : public eng::Component {
  public:
    static eng::Ref<ManagerCoin> ins;

    eng::Ref<eng::UIText> coinText;
    eng::Ref<eng::SceneObject> pointerCoin;  ///< where coin flights land

    void Register() override;
    void Restore() override;

    /// Reads "Coin"; a missing key first stores the starting 200.
    int coin() const;
    void set_coin(int value);

    bool CheckCoin(int value) const { return coin() >= value; }
    void ReceiveCoin(int value);
    /// No lower bound: callers check first.
    void MinusCoin(int value);

  private:
    void Show();
};

}  // namespace farm
