#include "platform/SaveFormat.h"

#include <algorithm>
#include <stdexcept>

#include "platform/SaveStore.h"

namespace plat {

SaveFormat::SaveFormat(std::string versionKey, std::vector<Step> steps)
    : versionKey_(std::move(versionKey)), steps_(std::move(steps)) {}

void SaveFormat::Upgrade(SaveStore& store, int from) const {
    // Writing an older version over a newer save would make it look readable to this build.
    if (from > Current())
        throw std::invalid_argument("save format " + std::to_string(from) + " is newer than " +
                                    std::to_string(Current()));
    for (int version = std::max(from, 1); version < Current(); ++version) {
        steps_[static_cast<std::size_t>(version - 1)](store);
        store.SetInt(versionKey_, version + 1);
    }
    store.SetInt(versionKey_, Current());
}

}  // namespace plat
