#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/CatalogRecords.h"
#include "core/ProductKind.h"

namespace farm {

/// One catalog record of any product family, read the same way whatever the record's shape.
struct ProductFacts {
    std::string nameVNS;    ///< Vietnamese name
    std::string nameENG;    ///< English name
    int purchase = 0;       ///< price
    int timeBuild = 0;      ///< build seconds (0 for families that are not built)
    int levelOpen = 0;      ///< unlock level
    SpriteName buyIcon;     ///< the build-item display, market entry and food dialog icon
    SpriteName unlockIcon;  ///< the icon listed in the level-up dialog when it unlocks
    TemplateName preview;   ///< placement preview template; empty for families that are never placed
};

/// One product family: where its catalog, saved lock state, registry, market tab, unlock rule and dump
/// name come from. Adding a family is one row here plus its classes.
struct ProductRow {
    ProductKind kind;
    /// Its name in the harness dump.
    const char* dumpFamily;
    /// The data file of its catalog.
    const char* catalogFile;
    /// The key family of the registry that builds it ("Field", "Tree", "Breed", "DCR"); empty when its
    /// items are not placed objects (foods go to the stock, seeds are planted).
    const char* registryFamily;
    /// The family whose unlock level and build time apply to item i (foods take their pen's).
    ProductKind rulesFrom;
    /// Whether a level-up opens its locked entries (crop fields are open or not from the start).
    bool unlocksByLevel;
    /// The market tab that sells it (the tab's number is the kind), or 0 when it has none.
    int marketTab;
    /// The saved key of item i's lock state.
    std::string (*statusKey)(int i);
    /// Number of records in its catalog.
    std::size_t (*count)(const Catalogs&);
    /// The facts of record i (below count), before rulesFrom is applied.
    ProductFacts (*facts)(const Catalogs&, std::size_t i);
};

/// The table of product families and its one dispatch: every question about "item i of kind k" that
/// depends on the family is answered here, so no other code switches over kinds.
class ProductTable {
  public:
    /// Every product family, in kind order.
    static const std::vector<ProductRow>& Rows();
    /// The row of a kind, or nullptr for an unknown kind.
    static const ProductRow* Row(int kind);
    /// The facts of item i of kind k, with the unlock level and build time of its rulesFrom family;
    /// none when the kind or the record does not exist.
    static std::optional<ProductFacts> Facts(const Catalogs& catalogs, int k, int i);
};

}  // namespace farm
