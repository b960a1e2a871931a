#pragma once

#include <string>

#include "core/SaveKeys.h"
#include "engine/Vec2.h"
#include "platform/SaveStore.h"

namespace farm {

/// The three saved position keys of a placed object (family "Field", "Tree", "Breed" or "DCR").
class PositionKeys {
  public:
    static void Save(plat::SaveStore& store, const std::string& family, int k, int s, eng::Vec3 p) {
        store.SetFloat(SaveKeys::Pos(family, 'X', k, s), p.x);
        store.SetFloat(SaveKeys::Pos(family, 'Y', k, s), p.y);
        store.SetFloat(SaveKeys::Pos(family, 'Z', k, s), p.z);
    }
    static eng::Vec3 Load(const plat::SaveStore& store, const std::string& family, int k, int s) {
        return {store.GetFloat(SaveKeys::Pos(family, 'X', k, s)),
                store.GetFloat(SaveKeys::Pos(family, 'Y', k, s)),
                store.GetFloat(SaveKeys::Pos(family, 'Z', k, s))};
    }
};

}  // namespace farm
