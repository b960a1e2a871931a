/*
 * Builds one Catalogs value from the JSON files of a data folder, checking the data as it is read.
 * LoadAll opens the files one after another and passes each to its own reader. The catalog readers
 * get their records through CatalogData, which checks the count first, and take the fields through
 * Amount, Countdown and NonEmptyText. ReadProgression works on the file's root instead, because
 * its tables have rules of their own. The readers share no state; what one needs from another is
 * passed as an argument.
 */
#include "core/CatalogLoader.h"

#include "core/DataFile.h"

#include <algorithm>
#include <filesystem>
#include <iterator>

namespace farm {

namespace {

using Node = DataFile::Node;

// Zero is accepted, so a price, level or build time of 0 is valid data; values that must stay
// above zero go through Countdown or their own range check.
int Amount(const Node& record, const char* key) {
    return record.At(key).IntAtLeast(0);
}

// Countdowns tick down once a second and finish at zero, so a zero would ripen at once and never show growth.
int Countdown(const Node& record, const char* key) {
    const Node node = record.At(key);
    if (node.Int() <= 0) {
        node.Fail("must be > 0, found " + std::to_string(node.Int()));
    }
    return node.Int();
}

std::string NonEmptyText(const Node& record, const char* key) {
    return record.At(key).NonEmptyString();
}

// The count is checked before any record is read, so a short file is reported by its length and
// not by a fault inside one record. Entries beyond the minimum are read as well: 14 seed records
// against a minimum of 12 give 14 seeds.
DataFile::Node CatalogData(const DataFile& file, std::size_t need) {
    const Node data = file.Root().At("Data");
    CatalogLoader::RequireLength(file.FileName(), data.Path(), data.Size(), need);
    return data;
}

DataFile Open(const std::string& dataDir, const char* name) {
    return DataFile::Load((std::filesystem::path(dataDir) / name).string());
}

// Each record nests two groups, inforSeeds for what the store sells and inforItems for the crop.
// Both contain nameVNS and nameENG, so each value must be read from the matching node, sold or
// crop, or the two names would be mixed up.
Seeds ReadSeeds(const DataFile& file) {
    Seeds seeds;
    for (const Node& record : CatalogData(file, CatalogLoader::kMinSeeds).Array()) {
        Seed seed;
        seed.Ten = NonEmptyText(record, "Ten");
        const Node sold = record.At("inforSeeds");
        InforSeeds& s = seed.inforSeeds;
        s.nameVNS = NonEmptyText(sold, "nameVNS");
        s.nameENG = NonEmptyText(sold, "nameENG");
        s.purchase = Amount(sold, "purchase");
        s.quantity = Amount(sold, "quantity");
        s.levelOpen = Amount(sold, "levelOpen");
        s.time = Countdown(sold, "time");
        s.crop1 = NonEmptyText(sold, "crop1");
        s.crop2 = NonEmptyText(sold, "crop2");
        s.crop3 = NonEmptyText(sold, "crop3");
        s.crop4 = NonEmptyText(sold, "crop4");
        s.iconStore = NonEmptyText(sold, "iconStore");
        const Node crop = record.At("inforItems");
        InforItemSeeds& c = seed.inforItems;
        c.nameVNS = NonEmptyText(crop, "nameVNS");
        c.nameENG = NonEmptyText(crop, "nameENG");
        c.price = Amount(crop, "price");
        c.experience = Amount(crop, "experience");
        c.Icon = NonEmptyText(crop, "Icon");
        // Appended in file order once the whole record has been read, so a record's position in
        // the file is its index in Data. Reordering the file therefore renumbers the kinds.
        seeds.Data.push_back(std::move(seed));
    }
    return seeds;
}

Fields ReadFields(const DataFile& file) {
    Fields fields;
    for (const Node& record : CatalogData(file, CatalogLoader::kMinFields).Array()) {
        DetailField f;
        f.nameVNS = NonEmptyText(record, "nameVNS");
        f.nameENG = NonEmptyText(record, "nameENG");
        f.purchase = Amount(record, "purchase");
        f.levelOpen = Amount(record, "levelOpen");
        // Level-ups never unlock fields, so a field kind locked at the start would stay locked for good.
        if (f.levelOpen != 0) {
            record.At("levelOpen").Fail("must be 0, fields are never unlocked by a level-up");
        }
        f.timeBuild = Amount(record, "timeBuild");
        f.iconStore = NonEmptyText(record, "iconStore");
        f.fieldRewiew = NonEmptyText(record, "fieldRewiew");
        f.fieldPrefab = NonEmptyText(record, "fieldPrefab");
        fields.Data.push_back(std::move(f));
    }
    return fields;
}

Trees ReadTrees(const DataFile& file) {
    Trees trees;
    for (const Node& record : CatalogData(file, CatalogLoader::kMinTrees).Array()) {
        DetailTree tree;
        tree.ten = NonEmptyText(record, "ten");
        const Node sold = record.At("inforTrees");
        InforTrees& t = tree.inforTrees;
        t.nameVNS = NonEmptyText(sold, "nameVNS");
        t.nameENG = NonEmptyText(sold, "nameENG");
        t.purchase = Amount(sold, "purchase");
        t.quantity = sold.At("quantity").IntAtLeast(1);  // a tree of zero flights would never pay
        t.levelOpen = Amount(sold, "levelOpen");
        t.time = Countdown(sold, "time");
        t.timeBuild = Amount(sold, "timeBuild");
        // Pairs each stage member with its numbered key: i = 0 fills crop1 from "crop1" and i = 6
        // fills crop7 from "crop7". The order of the pointers must match the key numbers, and a
        // further stage needs its pointer added here to be read.
        SpriteName* stages[] = {&t.crop1, &t.crop2, &t.crop3, &t.crop4, &t.crop5, &t.crop6, &t.crop7};
        for (std::size_t i = 0; i < std::size(stages); ++i) {
            *stages[i] = NonEmptyText(sold, ("crop" + std::to_string(i + 1)).c_str());
        }
        t.iconStore = NonEmptyText(sold, "iconStore");
        t.treePreview = NonEmptyText(sold, "treePreview");
        t.treePrefabs = NonEmptyText(sold, "treePrefabs");
        const Node fruit = record.At("inforItems");
        InforItemTrees& f = tree.inforItems;
        f.nameVNS = NonEmptyText(fruit, "nameVNS");
        f.nameENG = NonEmptyText(fruit, "nameENG");
        f.price = Amount(fruit, "price");
        f.experience = Amount(fruit, "experience");
        f.Icon = NonEmptyText(fruit, "Icon");
        trees.Data.push_back(std::move(tree));
    }
    return trees;
}

// A record joins three parts: the pen, the animal that lives in it and the item the animal gives.
// They share one index, so a pen kind also identifies its animal and its product.
Cages ReadCages(const DataFile& file) {
    Cages cages;
    for (const Node& record : CatalogData(file, CatalogLoader::kMinCages).Array()) {
        Cage cage;
        cage.ten = NonEmptyText(record, "ten");
        const Node pen = record.At("inforCage");
        DetailCage& c = cage.inforCage;
        c.nameVNS = NonEmptyText(pen, "nameVNS");
        c.nameENG = NonEmptyText(pen, "nameENG");
        c.timeBuild = Amount(pen, "timeBuild");
        // A pen needs at least one animal, and the upper limit is kMaxAnimalsPerPen, so 0 and 11
        // are both refused.
        c.amountPet = pen.At("amountPet").IntInRange(1, CatalogLoader::kMaxAnimalsPerPen);
        c.purchase = Amount(pen, "purchase");
        c.levelOpen = Amount(pen, "levelOpen");
        c.iconStore = NonEmptyText(pen, "iconStore");
        c.cagePreview = NonEmptyText(pen, "cagePreview");
        c.cagePrefabs = NonEmptyText(pen, "cagePrefabs");
        const Node animal = record.At("inforAnimal");
        DetailPet& a = cage.inforAnimal;
        a.name = NonEmptyText(animal, "name");
        a.engName = NonEmptyText(animal, "engName");
        a.time = Countdown(animal, "time");
        a.purchase = Amount(animal, "purchase");
        a.quantity = Amount(animal, "quantity");
        a.iconStore = NonEmptyText(animal, "iconStore");
        const Node product = record.At("inforItem");
        DetailItemPet& p = cage.inforItem;
        p.name = NonEmptyText(product, "name");
        p.engName = NonEmptyText(product, "engName");
        p.price = Amount(product, "price");
        p.experience = Amount(product, "experience");
        p.item = NonEmptyText(product, "item");
        cages.Data.push_back(std::move(cage));
    }
    return cages;
}

// penKinds is the number of pens actually loaded, which may exceed the fixed minimum. With 9 pens
// the file needs 9 foods; with 12 pens it needs 12, although kMinFoods is still 9.
Foods ReadFoods(const DataFile& file, std::size_t penKinds) {
    Foods foods;
    // Food i feeds pen kind i, so every pen kind needs its food.
    for (const Node& record : CatalogData(file, std::max(CatalogLoader::kMinFoods, penKinds)).Array()) {
        DetailFoods f;
        f.nameVNS = NonEmptyText(record, "nameVNS");
        f.nameENG = NonEmptyText(record, "nameENG");
        f.purchase = Amount(record, "purchase");
        f.iconStore = NonEmptyText(record, "iconStore");
        foods.Data.push_back(std::move(f));
    }
    return foods;
}

// Unlike a field, a decoration may have a levelOpen above 0.
Decorates ReadDecorates(const DataFile& file) {
    Decorates decorates;
    for (const Node& record : CatalogData(file, CatalogLoader::kMinDecorates).Array()) {
        DetailDecorates d;
        d.nameVNS = NonEmptyText(record, "nameVNS");
        d.nameENG = NonEmptyText(record, "nameENG");
        d.purchase = Amount(record, "purchase");
        d.levelOpen = Amount(record, "levelOpen");
        d.timeBuild = Amount(record, "timeBuild");
        d.iconStore = NonEmptyText(record, "iconStore");
        d.decoratePreview = NonEmptyText(record, "decoratePreview");
        d.decoratePrefabs = NonEmptyText(record, "decoratePrefabs");
        decorates.Data.push_back(std::move(d));
    }
    return decorates;
}

Progression ReadProgression(const DataFile& file) {
    const Node root = file.Root();
    Progression progression;

    // This table sits directly under the root and not under "Data", so CatalogData cannot be used
    // and the length is checked here.
    const Node table = root.At("experienceLevel");
    CatalogLoader::RequireLength(file.FileName(), table.Path(), table.Size(),
                                 CatalogLoader::kMinExperienceLevels);
    for (const Node& entry : table.Array()) {
        progression.experienceLevel.push_back(entry.IntAtLeast(1));
    }
    progression.MaxExpereinceLevel = root.At("MaxExpereinceLevel").IntAtLeast(1);

    const Node house = root.At("houseLevels");
    // The count must match exactly, unlike the catalogs, where extra entries are accepted: a sixth
    // level would have no house stage to belong to.
    if (house.Size() != CatalogLoader::kHouseStages) {
        house.Fail("has " + std::to_string(house.Size()) + " entries, needs exactly " +
                   std::to_string(CatalogLoader::kHouseStages) + ", one per house stage");
    }
    for (const Node& entry : house.Array()) {
        const int level = entry.IntAtLeast(0);
        // An empty list means this is the first entry, which is why each level is appended only
        // after its checks. The list 0, 3, 5, 8, 12 passes; 0, 3, 3, 8, 12 stops at the third
        // entry, because 3 is not greater than the 3 before it.
        if (progression.houseLevels.empty() && level != 0) {
            entry.Fail("must be 0, the house starts at its first stage");
        }
        // The house moves up one stage when the level equals the next entry, so a repeated level would
        // leave every later stage out of reach.
        if (!progression.houseLevels.empty() && level <= progression.houseLevels.back()) {
            entry.Fail("must be greater than the previous entry " +
                       std::to_string(progression.houseLevels.back()));
        }
        progression.houseLevels.push_back(level);
    }
    return progression;
}

}  // namespace

// Having exactly need entries passes. With 8 entries and a need of 9, the message ends in "has 8
// entries, needs at least 9".
void CatalogLoader::RequireLength(const std::string& file, const std::string& what, std::size_t have,
                                  std::size_t need) {
    if (have < need) {
        throw DataError(DataFile::Message(
            file, what, "has " + std::to_string(have) + " entries, needs at least " + std::to_string(need)));
    }
}

// A DataError from any reader leaves this function at once, so a caller never receives a partly
// filled Catalogs. Files are read in the order below, so when several are faulty only the first is
// reported.
Catalogs CatalogLoader::LoadAll(const std::string& dataDir) {
    Catalogs catalogs;
    catalogs.seeds = ReadSeeds(Open(dataDir, "seeds.json"));
    catalogs.fields = ReadFields(Open(dataDir, "fields.json"));
    catalogs.trees = ReadTrees(Open(dataDir, "trees.json"));
    catalogs.cages = ReadCages(Open(dataDir, "cages.json"));
    // Must come after the cages are read: before that their count would be 0, and only the fixed
    // minimum of foods would be enforced.
    catalogs.foods = ReadFoods(Open(dataDir, "foods.json"), catalogs.cages.Data.size());
    catalogs.decorates = ReadDecorates(Open(dataDir, "decorates.json"));
    catalogs.progression = ReadProgression(Open(dataDir, "progression.json"));
    catalogs.texts = Texts::Read(Open(dataDir, "texts.json"));
    return catalogs;
}

}  // namespace farm
