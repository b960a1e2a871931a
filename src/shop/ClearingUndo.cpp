#include "shop/ClearingUndo.h"

#include <initializer_list>

#include "core/Services.h"
#include "engine/Engine.h"
#include "objects/ManagerBreed.h"
#include "objects/ManagerCrop.h"
#include "objects/ManagerDecorate.h"
#include "objects/ManagerTree.h"

namespace farm {

void ClearingUndo::Update(float dt) {
    // A registry's latest removal, newer than the one seen last frame, is the one to offer.
    // The registries live as long as the scene: taken once, so a frame allocates nothing here. The four
    // families' own, in scene order (a search of the scene would visit every placed object).
    if (!started_)
        for (ObjectRegistry* registry :
             std::initializer_list<ObjectRegistry*>{ManagerCrop::ins.get(), ManagerTree::ins.get(),
                                                    ManagerBreed::ins.get(), ManagerDecorate::ins.get()})
            if (registry)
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
