#include "shell/AdmobManager.h"

#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "platform/AdService.h"

namespace farm {

eng::Ref<AdmobManager> AdmobManager::Instance;

void AdmobManager::Register() {
    if (!Instance) {
        Instance = RefTo(this);
        Adverts::ins = RefTo<Adverts>(this);
        Object().persistent = true;
    }
}

void AdmobManager::Update(float) {
    if (auto* ads = GetEngine().Service<plat::AdService>())
        ads->Update();
}

void AdmobManager::ShowInterstitial() {
    ++requests_;
    auto* ads = GetEngine().Service<plat::AdService>();
    if (!ads)
        return;
    if (ads->IsInterstitialLoaded())
        ads->ShowInterstitial();
    else
        ads->RequestInterstitial();
}

int AdmobManager::TakeRequests() {
    return std::exchange(requests_, 0);
}

}  // namespace farm
