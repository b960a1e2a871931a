#pragma once

#include "core/Adverts.h"
#include "engine/Component.h"
#include "engine/Ref.h"

namespace farm {

/// Full-screen adverts and rewarded videos through the device's advertising service. Survives scene
/// loads; only fills an empty reference and never destroys a copy.
class AdmobManager : public eng::Component, public Adverts {
  public:
    static eng::Ref<AdmobManager> Instance;

    void Register() override;
    void Update(float dt) override;

    /// Asks for a full-screen advert; shows one only when one is loaded. Never fails to the caller.
    void ShowInterstitial() override;
    /// Requests since the last call, for the harness's dump.
    int TakeRequests();

  private:
    int requests_ = 0;
};

}  // namespace farm
