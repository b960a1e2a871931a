#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/UIText.h"

namespace farm {

/// Two independent transient message panels, each showing one line for 1.5 s of real time.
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
};

}  // namespace farm
