#pragma once

#include <string>

#include "engine/Ref.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"

namespace farm {

/// One market entry of a pen, food, tree, decoration or crop field; its index is the catalog index.
struct DetailProduct {
    std::string Name;                  ///< label of the entry in the scene data; not shown
    int status = 0;                    ///< 0 locked, 1 unlocked
    eng::Ref<eng::UIText> CoinText;    ///< the price, or the lock word
    eng::Ref<eng::UIImage> IconImage;  ///< the item's icon once unlocked
    eng::Ref<eng::UIText> NameText;    ///< the item's name in the player's language
    eng::Ref<eng::UIImage> CardImage;  ///< the entry's card: the locked look until unlocked
    eng::Ref<eng::UIText> LevelText;   ///< the unlock level, beside the lock while locked
};

}  // namespace farm
