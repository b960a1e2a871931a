#include "shop/ClearingUndo.h"

#include "core/Services.h"
#include "engine/Engine.h"

namespace farm {

void ClearingUndo::Update(float dt) {
    // A registry's latest removal, newer than the one seen last frame, is the one to offer.
    // The registries live as long as the scene: found once, so a frame allocates nothing here.
    if (!started_)
        for (ObjectRegistry* registry : GetEngine().FindAll<ObjectRegistry>())
            registries_.push_back(registry->RefTo(registry));
    for (const eng::Ref<ObjectRegistry>& ref : registries_) {
        ObjectRegistry* registry = ref.get();
        if (!registry)
            continue;
        const RemovedObject* last = registry->LastRemoved();
        const std::uint64_t stamp = last ? last->removal : 0;
        auto [at, added] = seen_.try_emplace(registry, stamp);
        if (added || at->second == stamp)
            continue;
        at->second = stamp;
        if (started_ && last) {
            offered_ = *last;
            registry_ = registry->RefTo(registry);
            left_ = kSeconds;
        }
    }
    started_ = true;
    if (offered_) {
        left_ -= dt;
        if (left_ <= 0.f || !registry_) {
            offered_.reset();
            left_ = 0.f;
        }
    }
    Show(offered_.has_value());
}

void ClearingUndo::Undo() {
    if (offered_ && registry_)
        registry_->PutBack(*offered_);
    offered_.reset();
    left_ = 0.f;
    Show(false);
}

void ClearingUndo::Show(bool shown) {
    if (shown && label)
        label->text = Text(*this, "button.undo");
    if (button && button->ActiveSelf() != shown)
        button->SetActive(shown);
}

}  // namespace farm
