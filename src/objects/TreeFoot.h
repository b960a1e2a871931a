#pragma once

#include "engine/Ref.h"
#include "objects/MoveMechanism.h"
#include "objects/Tree.h"

namespace farm {

/// The tree's foot sensor: other feet touching it while the tree moves tint it and block its drop.
class TreeFoot : public FootSensor {
  public:
    /// The owning tree.
    eng::Ref<Tree> tree;

  protected:
    MoveMechanism* Mechanism() const override { return tree ? &tree->move : nullptr; }
};

}  // namespace farm
