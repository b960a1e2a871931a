/*
 * Turns the differently shaped catalog records of six product families into one common set of
 * facts. Each row of a constant table carries function pointers that count a family's records,
 * read one of them and name its saved lock key. Facts finds the row by kind, checks the index
 * against the catalog, calls the row's reader and then, where another family sets the rules,
 * replaces the unlock level and build time.
 */
#include "core/ProductTable.h"

#include "core/SaveKeys.h"

namespace farm {

namespace {

// Sets the two names only; price, build time and unlock level stay 0 until the caller fills them.
template <class Record>
ProductFacts Named(const Record& r) {
    ProductFacts f;
    f.nameVNS = r.nameVNS;
    f.nameENG = r.nameENG;
    return f;
}

/// A family whose records are placed on the map: the same fields in every record, and its preview.
template <class Record>
ProductFacts Placed(const Record& r, const TemplateName& preview) {
    ProductFacts f = Named(r);
    f.purchase = r.purchase;
    f.timeBuild = r.timeBuild;
    f.levelOpen = r.levelOpen;
    // One store icon serves both the build item and the level-up dialog here, unlike seeds, which
    // have two.
    f.buyIcon = f.unlockIcon = r.iconStore;
    f.preview = preview;
    return f;
}

ProductFacts FieldFacts(const Catalogs& c, std::size_t i) {
    return Placed(c.fields.Data[i], c.fields.Data[i].fieldRewiew);
}

ProductFacts PenFacts(const Catalogs& c, std::size_t i) {
    const DetailCage& r = c.cages.Data[i].inforCage;
    return Placed(r, r.cagePreview);
}

ProductFacts TreeFacts(const Catalogs& c, std::size_t i) {
    const InforTrees& r = c.trees.Data[i].inforTrees;
    return Placed(r, r.treePreview);
}

ProductFacts DecorationFacts(const Catalogs& c, std::size_t i) {
    return Placed(c.decorates.Data[i], c.decorates.Data[i].decoratePreview);
}

// Leaves levelOpen and timeBuild at 0, because Facts overwrites both from the pen record at the
// same index.
ProductFacts FoodFacts(const Catalogs& c, std::size_t i) {
    const DetailFoods& r = c.foods.Data[i];
    ProductFacts f = Named(r);
    f.purchase = r.purchase;
    f.buyIcon = f.unlockIcon = r.iconStore;
    return f;
}

// Reads two parts of one record: names, price, level and bag icon from inforSeeds, the crop icon
// from inforItems. Build time stays 0.
ProductFacts SeedFacts(const Catalogs& c, std::size_t i) {
    const Seed& r = c.seeds.Data[i];
    ProductFacts f = Named(r.inforSeeds);
    f.purchase = r.inforSeeds.purchase;
    f.levelOpen = r.inforSeeds.levelOpen;
    // The build item shows the crop; the level-up dialog shows the seed bag.
    f.buyIcon = r.inforItems.Icon;
    f.unlockIcon = r.inforSeeds.iconStore;
    return f;
}

}  // namespace

const std::vector<ProductRow>& ProductTable::Rows() {
    // A row's position must equal its kind, because Row indexes this list directly; a new family
    // goes in at the position of its enum value. The list is built on the first call and kept, so
    // pointers to its rows stay valid.
    static const std::vector<ProductRow> rows = {
        {kKindField, "field", "fields.json", "Field", kKindField, false, 0, SaveKeys::StatusProField,
         [](const Catalogs& c) { return c.fields.Data.size(); }, FieldFacts},
        {kKindPen, "pen", "cages.json", "Breed", kKindPen, true, 1, SaveKeys::StatusProCage,
         [](const Catalogs& c) { return c.cages.Data.size(); }, PenFacts},
        // Food k feeds the animals of pen kind k: it unlocks and builds by that pen's record.
        {kKindFood, "food", "foods.json", "", kKindPen, true, 2, SaveKeys::StatusProFood,
         [](const Catalogs& c) { return c.foods.Data.size(); }, FoodFacts},
        {kKindTree, "tree", "trees.json", "Tree", kKindTree, true, 3, SaveKeys::StatusProTree,
         [](const Catalogs& c) { return c.trees.Data.size(); }, TreeFacts},
        {kKindDecoration, "decoration", "decorates.json", "DCR", kKindDecoration, true, 4,
         SaveKeys::StatusProDCR, [](const Catalogs& c) { return c.decorates.Data.size(); }, DecorationFacts},
        {kKindSeed, "seed", "seeds.json", "", kKindSeed, true, 0, SaveKeys::StatusProSeed,
         [](const Catalogs& c) { return c.seeds.Data.size(); }, SeedFacts},
    };
    return rows;
}

const ProductRow* ProductTable::Row(int kind) {
    const auto& rows = Rows();
    // With six rows, kinds 0 to 5 find a row, while -1 and 6 give nullptr.
    return kind >= 0 && static_cast<std::size_t>(kind) < rows.size() ? &rows[static_cast<std::size_t>(kind)]
                                                                     : nullptr;
}

std::optional<ProductFacts> ProductTable::Facts(const Catalogs& catalogs, int k, int i) {
    const ProductRow* row = Row(k);
    if (!row || i < 0 || static_cast<std::size_t>(i) >= row->count(catalogs))
        return std::nullopt;
    ProductFacts facts = row->facts(catalogs, static_cast<std::size_t>(i));
    // Food 2 keeps its own names, price and icons but takes levelOpen and timeBuild from pen 2.
    // The ruling row's reader is called directly, so rules are followed one step and not further.
    if (row->rulesFrom != row->kind) {
        const ProductRow* rules = Row(row->rulesFrom);
        // The two catalogs can differ in length: with 5 pens, food 5 has no ruling record and gets
        // 0 for both values instead of reading past the end.
        const bool known = rules && static_cast<std::size_t>(i) < rules->count(catalogs);
        const ProductFacts ruling =
            known ? rules->facts(catalogs, static_cast<std::size_t>(i)) : ProductFacts{};
        facts.levelOpen = ruling.levelOpen;
        facts.timeBuild = ruling.timeBuild;
    }
    return facts;
}

}  // namespace farm
