#include "shell/Loading.h"

#include <algorithm>
#include <exception>
#include <string>

#include "core/Adverts.h"
#include "engine/Engine.h"

namespace farm {

void Loading::Restore() {
    StartRoutine(Count());
}

void Loading::Show() {
    if (loadingText)
        loadingText->text = std::to_string(percent_) + "%";
    if (contentImage)
        contentImage->fillAmount = static_cast<float>(percent_) / 100.f;
}

eng::Routine Loading::Count() {
    // Each step waits for its own moment from the start, so rounding to whole frames never adds up.
    const double start = GetEngine().GetTime().time;
    for (percent_ = 1; percent_ <= 100; ++percent_) {
        Show();
        const double due = start + loadingTime * percent_ / 100.0;
        co_await eng::WaitSeconds{std::max(0.0, due - GetEngine().GetTime().time)};
    }
    percent_ = 100;
    // An advert that cannot be shown never holds up the start.
    try {
        if (Adverts::ins)
            Adverts::ins->ShowInterstitial();
    } catch (const std::exception&) {
    }
    GetEngine().LoadScene(kNextScene);
}

}  // namespace farm
