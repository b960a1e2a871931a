#pragma once

#include "core/CatalogRecords.h"

#include <cstddef>
#include <string>

namespace farm {

/// Reads and validates the catalog, progression and text files of the data folder.
///
/// Validation is strict: a missing field, a value of the wrong type, a negative price, time or level, a zero
/// countdown or a catalog shorter than the registries expect throws DataError naming file, entry and fault.
class CatalogLoader {
  public:
    /// Registries address kinds 0 to n - 1 of these catalogs, so the files must hold at least this many.
    static constexpr std::size_t kMinFields = 1;
    static constexpr std::size_t kMinTrees = 11;
    static constexpr std::size_t kMinCages = 9;
    static constexpr std::size_t kMinFoods = 9;
    static constexpr std::size_t kMinDecorates = 17;
    static constexpr std::size_t kMinSeeds = 12;
    /// Levels 1 to 19 read their experience target from the table.
    static constexpr std::size_t kMinExperienceLevels = 20;
    /// Number of house stages.
    static constexpr std::size_t kHouseStages = 5;
    /// Largest number of animals a pen can hold.
    static constexpr int kMaxAnimalsPerPen = 10;

    /// Loads seeds.json, fields.json, trees.json, cages.json, foods.json, decorates.json, progression.json
    /// and texts.json from `dataDir`.
    static Catalogs LoadAll(const std::string& dataDir);

    /// Throws DataError "<file>: <what>: has <have> entries, needs at least <need>" when `have` < `need`; for
    /// checks against lists kept outside the data folder, such as the market's entries.
    static void RequireLength(const std::string& file, const std::string& what, std::size_t have,
                              std::size_t need);
};

}  // namespace farm
