#pragma once

#include "engine/Ref.h"
#include "objects/MoveMechanism.h"

namespace farm {

class Review;

/// The preview's foot sensor: reports other feet to its preview.
class ReviewFoot : public FootSensor {
  public:
    eng::Ref<Review> review;

  protected:
    MoveMechanism* Mechanism() const override;
};

}  // namespace farm
