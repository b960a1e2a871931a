#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "platform/DeviceServices.h"
#include "platform/SaveStore.h"

namespace farm {

struct Catalogs;

/// The host's services as a component reaches them: through its engine, never through globals.
inline plat::SaveStore& Store(const eng::Component& c) { return *c.GetEngine().Service<plat::SaveStore>(); }
inline plat::DeviceServices& Device(const eng::Component& c) {
    return *c.GetEngine().Service<plat::DeviceServices>();
}
/// The one language test of the game: the device's system language is Vietnamese.
inline bool IsVietnamese(const eng::Component& c) { return Device(c).SystemLanguageIsVietnamese(); }
/// The Vietnamese text when the system language is Vietnamese, else the English one.
inline std::string Pick(const eng::Component& c, const std::string& vi, const std::string& en) {
    return IsVietnamese(c) ? vi : en;
}
inline void Log(const eng::Component& c, const std::string& line) { Device(c).Log(line); }

}  // namespace farm
