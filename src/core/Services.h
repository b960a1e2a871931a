#pragma once

#include <string>
#include <string_view>

#include "core/CatalogRecords.h"
#include "engine/Component.h"
#include "engine/Engine.h"
#include "platform/DeviceServices.h"
#include "platform/SaveStore.h"

namespace farm {

/// The host's services as a component reaches them: through its engine, never through globals.
inline plat::SaveStore& Store(const eng::Component& c) {
    return *c.GetEngine().Service<plat::SaveStore>();
}
inline plat::DeviceServices& Device(const eng::Component& c) {
    return *c.GetEngine().Service<plat::DeviceServices>();
}
/// The one language test of the game: the device's system language is Vietnamese.
inline bool IsVietnamese(const eng::Component& c) {
    return Device(c).SystemLanguageIsVietnamese();
}
/// The Vietnamese text when the system language is Vietnamese, else the English one.
inline std::string Pick(const eng::Component& c, const std::string& vi, const std::string& en) {
    return IsVietnamese(c) ? vi : en;
}
/// The text of `key` from texts.json in Vietnamese or English; the key itself when no texts are loaded.
inline std::string Text(const eng::Engine& e, std::string_view key, bool vietnamese) {
    const Catalogs* catalogs = e.Service<Catalogs>();
    return catalogs ? catalogs->texts.Get(key, vietnamese) : std::string(key);
}
/// The text of `key` in the player's language, by the same rule as Pick.
inline std::string Text(const eng::Component& c, std::string_view key) {
    return Text(c.GetEngine(), key, IsVietnamese(c));
}
/// Text() with its placeholders filled: `Text(*this, "level_up.reached", {{"level", "5"}})`.
inline std::string Text(const eng::Component& c, std::string_view key, const TextFills& fills) {
    return Texts::Fill(Text(c, key), fills);
}
inline void Log(const eng::Component& c, const std::string& line) {
    Device(c).Log(line);
}

}  // namespace farm
