#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/SpriteRenderer.h"
#include "land/TapGesture.h"

namespace farm {

/// Scenery that shows its next variant on each tap, in every market mode. Nothing is saved: each scene
/// start shows the first variant.
class Change : public eng::Component {
  public:
    /// Index of the visible variant.
    int dem = 0;
    /// Tinted during a press.
    eng::Ref<eng::SpriteRenderer> sprRenderer;
    std::vector<eng::Ref<eng::SceneObject>> ChangeGroup;
    TapGesture gesture{0.1f};

    /// Shows variant `index` alone (the builder shows variant 0).
    void ShowVariant(int index);
    void OnPointerDown(const eng::PointerEvent& e) override;
    void OnPointerDrag(const eng::PointerEvent& e) override;
    void OnPointerUp(const eng::PointerEvent& e) override;

  private:
    void Tint(float v);
};

}  // namespace farm
