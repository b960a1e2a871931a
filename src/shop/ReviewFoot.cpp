/*
 * Leads a foot sensor to its preview's move, if any.
 */
#include "shop/ReviewFoot.h"

#include "shop/Review.h"

namespace farm {

MoveMechanism* ReviewFoot::Mechanism() const {
    return review ? &review->move : nullptr;
}

}  // namespace farm
