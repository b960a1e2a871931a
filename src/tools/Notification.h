#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/UIText.h"

namespace farm {

/// Two independent transient message panels, each showing one line for 1.5 s of real time. The lower one
/// also keeps a lasting line while the farm cannot be saved: a transient line shows over it for its 1.5 s,
/// and the lasting one goes when writing works again.
class Notification : public eng::Component {
  public:
    static eng::Ref<Notification> ins;

    eng::Ref<eng::SceneObject> NotificationBelow;
    eng::Ref<eng::SceneObject> NotificationBetween;
    eng::Ref<eng::UIText> Belowtext;
    eng::Ref<eng::UIText> Betweentext;
    bool isIEBelow = false;
    bool isIEBetween = false;
    eng::RoutineId IEBelow = 0;
    eng::RoutineId IEBetween = 0;

    void Register() override;
    /// Follows the save store: the lasting line shows while its writes fail.
    void Update(float dt) override;

    void Below(const std::string& str);
    void Between(const std::string& str);

  private:
    struct Panel {
        eng::Ref<eng::SceneObject>& object;
        eng::Ref<eng::UIText>& text;
        bool& running;
        eng::RoutineId& routine;
    };
    void Show(Panel panel, const std::string& str);
    eng::Routine ShowFor(eng::Ref<eng::SceneObject>& object, bool& running);
    /// The lower panel when no transient line is on it: the lasting line, or nothing.
    void SettleBelow();

    std::string lastingBelow_;  ///< empty while the farm saves
};

}  // namespace farm
