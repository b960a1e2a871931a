#pragma once

#include "engine/Ref.h"

namespace farm {

/// Full-screen adverts as the farm core asks for them; the advert manager answers.
class Adverts {
  public:
    /// The live advert manager, or none.
    inline static eng::Ref<Adverts> ins;

    virtual ~Adverts() = default;
    /// Shows a full-screen advert when one is due; failures are ignored inside.
    virtual void ShowInterstitial() = 0;
};

}  // namespace farm
