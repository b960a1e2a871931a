#pragma once

namespace farm {

/// The farm's watch-a-video-for-a-gift dialog as the advert manager tells it how a gift video ended.
class GiftDialog {
  public:
    virtual ~GiftDialog() = default;
    /// A gift video closed; earned says whether it was watched to the end.
    virtual void Reward(bool earned) = 0;
};

}  // namespace farm
