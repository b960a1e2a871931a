#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/UIText.h"
#include "objects/ObjectRegistry.h"
#include "objects/RemovedObject.h"

namespace farm {

/// Offers to undo the last removal of a placed object: its button shows for kSeconds after each removal
/// and puts the object back through its registry, every saved key as it was. The removal is committed at
/// once, so a game killed meanwhile keeps it; only the latest removal can be undone.
class ClearingUndo : public eng::Component {
  public:
    static constexpr float kSeconds = 5.f;
    /// The Undo button, shown while an undo is on offer.
    eng::Ref<eng::SceneObject> button;
    eng::Ref<eng::UIText> label;

    void Update(float dt) override;
    /// Puts the offered object back and withdraws the offer.
    void Undo();
    /// The removal on offer, or none.
    const RemovedObject* Offered() const { return offered_ ? &*offered_ : nullptr; }
    float SecondsLeft() const { return left_; }

  private:
    void Show(bool shown);
    std::vector<eng::Ref<ObjectRegistry>> registries_;
    std::map<const ObjectRegistry*, std::uint64_t> seen_;
    eng::Ref<ObjectRegistry> registry_;
    std::optional<RemovedObject> offered_;
    float left_ = 0.f;
    bool started_ = false;
};

}  // namespace farm
