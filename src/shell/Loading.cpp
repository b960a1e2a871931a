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
    // Each step is due at its own moment from the start, so rounding to whole frames never adds up; steps
    // shorter than a frame are taken together, so the count lasts `loadingTime` however short it is.
    const double start = GetEngine().GetTime().time;
    const double step = loadingTime / 100.0;
    percent_ = 1;
    while (percent_ <= 100) {
        Show();
        const double due = start + step * percent_;
        co_await eng::WaitSeconds{std::max(0.0, due - GetEngine().GetTime().time)};
        const double elapsed = GetEngine().GetTime().time - start;
        const int reached = step > 0.0 ? static_cast<int>(elapsed / step + 1e-6) + 1 : 101;
        percent_ = std::min(101, std::max(percent_ + 1, reached));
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
