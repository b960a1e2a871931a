#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Ref.h"
#include "engine/Vec2.h"

namespace farm {

/// Shared services of the farm scene: the folded real-time clock, duration texts, the registries' array
/// helpers, and the drifting clouds.
class ManagerGame : public eng::Component {
  public:
    static eng::Ref<ManagerGame> ins;

    const float minX = -40.f;
    const float maxX = 41.f;
    const float minY = -24.f;
    const float maxY = 42.f;
    std::string CloudLeft = "CloudLeft";
    std::string CloudRight = "CloudRight";

    void Register() override;
    void Restore() override;

    /// Local wall-clock time folded into seconds: 30-day months, no year.
    int RealTime() const;
    /// The folded value of a local date and time.
    static int FoldRealTime(int month, int day, int hour, int minute, int second);
    /// Wall time in epoch seconds, for catch-up that must not depend on the folded value.
    double EpochNow() const;
    /// A duration in seconds as display text in the player's language; empty below 0.
    std::string TimeText(int time) const;
    /// The same, in the given language, with the texts of the engine's catalogs.
    static std::string TimeText(int time, const eng::Engine& engine, bool vietnamese);

    static std::vector<int> AddElement(const std::vector<int>& array);
    static std::vector<int> MinusElement(const std::vector<int>& array);

  private:
    static constexpr int kCloudsAtStart = 4;
    eng::Routine CreateCloud();
};

}  // namespace farm
