#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/WorldText.h"

namespace farm {

/// A reward effect: after a pause a coin icon and an experience icon fly along curves to the counters,
/// speeding up, and each amount is credited when its icon arrives.
class ExperienceCoin : public eng::Component {
  public:
    int numberCoin = 0;
    int numberExp = 0;
    int numberPointsCoin = 15;
    int numberPointsExp = 15;
    float speed = 0.5f;
    int indexArrayCoin = 0;
    int indexArrayExp = 0;
    std::vector<eng::Vec3> positionCoin;
    std::vector<eng::Vec3> positionExp;
    bool PointedCoin = false;
    bool PointedExp = false;
    bool isRun = false;
    eng::Ref<eng::SceneObject> pointerCoin;
    eng::Ref<eng::SceneObject> pointerExp;
    eng::Ref<eng::SceneObject> pointerLeft;
    eng::Ref<eng::SceneObject> pointerRight;
    eng::Ref<eng::SceneObject> Coin;
    eng::Ref<eng::SceneObject> Exprerience;
    eng::Ref<eng::WorldText> NumberCoinText;
    eng::Ref<eng::WorldText> NumberExpText;

    void Restore() override;
    void Update(float dt) override;

    static eng::Vec3 CalculateQuadraticBezierPoint(float t, eng::Vec3 p0, eng::Vec3 p1, eng::Vec3 p2);
    void DrawQuadraticCurveExp();
    void DrawQuadraticCurveItem();
    void ExpFly(float dt);
    void ItemFly(float dt);

  private:
    eng::Routine waitRun();
    eng::Routine upSpeed();
    /// One frame of one icon; returns true when it arrived this frame.
    bool Fly(eng::SceneObject* icon, std::vector<eng::Vec3>& path, int& index, bool pointed, float dt);
    void DrawCurve(std::vector<eng::Vec3>& path, int count, eng::SceneObject* control, eng::SceneObject* end);
};

}  // namespace farm
