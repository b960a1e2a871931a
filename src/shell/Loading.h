#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"

namespace farm {

/// The first scene: counts a progress bar from 1 % to 100 % over `loadingTime`, then opens the home scene.
class Loading : public eng::Component {
  public:
    static constexpr const char* kNextScene = "Home";

    float loadingTime = 3.f;  ///< seconds of the whole count (scene data)
    eng::Ref<eng::UIText> loadingText;
    eng::Ref<eng::UIImage> contentImage;

    void Restore() override;
    /// The percentage shown now (0 before the count starts).
    int Percent() const { return percent_; }

  private:
    eng::Routine Count();
    void Show();

    int percent_ = 0;
};

}  // namespace farm
