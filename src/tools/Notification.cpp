/*
 * Shows short text lines on two panels, each with its own text, running flag and routine id. Below
 * and Between bundle those members by reference into a Panel, so Show and the ShowFor routine
 * write straight to the component. Update polls the save store and keeps a lasting line, which
 * SettleBelow puts on the lower panel when no timed line holds it.
 */
#include "tools/Notification.h"

#include "core/Services.h"
#include "core/SingleInstance.h"

namespace farm {

eng::Ref<Notification> Notification::ins;

namespace {
constexpr double kShowSeconds = 1.5;
}

void Notification::Register() {
    RegisterSingleInstance(this, ins);
}

void Notification::Update(float /*dt*/) {
    const auto* store = GetEngine().Service<plat::SaveStore>();
    const bool failing = store && store->WritesFailing();
    if (failing == !lastingBelow_.empty())
        return;
    lastingBelow_ = failing ? Text(*this, "save.cannot_save_now") : std::string();
    if (!isIEBelow)
        SettleBelow();
}

void Notification::SettleBelow() {
    if (Belowtext && !lastingBelow_.empty())
        Belowtext->text = lastingBelow_;
    if (NotificationBelow)
        NotificationBelow->SetActive(!lastingBelow_.empty());
}

void Notification::Below(const std::string& str) {
    Show({NotificationBelow, Belowtext, isIEBelow, IEBelow}, str);
}

void Notification::Between(const std::string& str) {
    Show({NotificationBetween, Betweentext, isIEBetween, IEBetween}, str);
}

void Notification::Show(Panel p, const std::string& str) {
    // A new message restarts the time: without the stop, a line shown 1.0 s after another would
    // vanish at 1.5 s instead of 2.5 s.
    if (p.running) {
        StopRoutine(p.routine);
        if (p.object)
            p.object->SetActive(false);
    } else {
        p.running = true;
    }
    if (p.text)
        p.text->text = str;
    p.routine = StartRoutine(ShowFor(p.object, p.running));
}

eng::Routine Notification::ShowFor(eng::Ref<eng::SceneObject>& object, bool& running) {
    if (object)
        object->SetActive(true);
    co_await eng::WaitRealSeconds{kShowSeconds};
    running = false;
    // The reference is bound to the member itself, so its address tells which panel this is.
    if (&object == &NotificationBelow) {
        SettleBelow();
    } else if (object) {
        object->SetActive(false);
    }
}

}  // namespace farm
