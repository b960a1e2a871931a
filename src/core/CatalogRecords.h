#pragma once

#include <string>
#include <vector>

#include "core/Texts.h"

namespace farm {

// Field names and their order follow the catalog tables the rest of the game reads, spellings included.
// A record's position in its `Data` array is the item's kind index; records are only ever appended.
// Prices are coins, times seconds, levels counted from 0 (level 0 is shown as level 1).

/// Name of a sprite: the art file name without its extension (`crop_wheat_3`).
using SpriteName = std::string;
/// Name of an object template copied into the scene (`Tree_apple`).
using TemplateName = std::string;

/// A seed as sold in the seed tool and grown on a field.
struct InforSeeds {
    std::string nameVNS;   ///< Vietnamese name
    std::string nameENG;   ///< English name
    int purchase = 0;      ///< price of planting one field
    int quantity = 0;      ///< unused by the game
    int levelOpen = 0;     ///< level at which the seed unlocks
    int time = 0;          ///< growth time in seconds, > 0
    SpriteName crop1;      ///< first quarter of growth
    SpriteName crop2;      ///< second and third quarters
    SpriteName crop3;      ///< last quarter
    SpriteName crop4;      ///< ripe crop
    SpriteName iconStore;  ///< seed icon in the market and seed tool
};

/// The crop a harvested field yields.
struct InforItemSeeds {
    std::string nameVNS;  ///< Vietnamese name of the crop
    std::string nameENG;  ///< English name of the crop
    int price = 0;        ///< coins paid out per harvest
    int experience = 0;   ///< experience paid out per harvest
    SpriteName Icon;      ///< crop icon
};

/// One seed kind.
struct Seed {
    std::string Ten;            ///< label of the record
    InforSeeds inforSeeds;      ///< the seed as sold and grown
    InforItemSeeds inforItems;  ///< the harvested crop
};

/// One crop field kind.
struct DetailField {
    std::string nameVNS;       ///< Vietnamese name
    std::string nameENG;       ///< English name
    int purchase = 0;          ///< price
    int levelOpen = 0;         ///< unlock level
    int timeBuild = 0;         ///< build time of a bought field
    SpriteName iconStore;      ///< market icon
    TemplateName fieldRewiew;  ///< placement preview
    TemplateName fieldPrefab;  ///< the placed field
};

/// A fruit tree as sold and grown.
struct InforTrees {
    std::string nameVNS;       ///< Vietnamese name
    std::string nameENG;       ///< English name
    int purchase = 0;          ///< price
    int quantity = 0;          ///< fruit flights per harvest
    int levelOpen = 0;         ///< unlock level
    int time = 0;              ///< growth and regrowth time, > 0
    int timeBuild = 0;         ///< build time
    SpriteName crop1;          ///< growing, first third
    SpriteName crop2;          ///< growing, second third
    SpriteName crop3;          ///< growing, last third
    SpriteName crop4;          ///< bearing fruit
    SpriteName crop5;          ///< regrowing, first half
    SpriteName crop6;          ///< regrowing, second half
    SpriteName crop7;          ///< unused by the game
    SpriteName iconStore;      ///< market icon
    TemplateName treePreview;  ///< placement preview
    TemplateName treePrefabs;  ///< the placed tree
};

/// The fruit a tree yields.
struct InforItemTrees {
    std::string nameVNS;  ///< Vietnamese name
    std::string nameENG;  ///< English name
    int price = 0;        ///< coins per fruit flight
    int experience = 0;   ///< experience per fruit flight
    SpriteName Icon;      ///< fruit icon
};

/// One fruit tree kind.
struct DetailTree {
    std::string ten;            ///< label of the record
    InforTrees inforTrees;      ///< the tree as sold and grown
    InforItemTrees inforItems;  ///< the harvested fruit
};

/// An animal pen.
struct DetailCage {
    std::string nameVNS;       ///< Vietnamese name
    std::string nameENG;       ///< English name
    int timeBuild = 0;         ///< build time
    int amountPet = 0;         ///< animals per pen, 1 to 10
    int purchase = 0;          ///< price of the pen
    int levelOpen = 0;         ///< unlock level of the pen and of its food
    SpriteName iconStore;      ///< market icon
    TemplateName cagePreview;  ///< placement preview
    TemplateName cagePrefabs;  ///< the placed pen
};

/// The animal living in a pen.
struct DetailPet {
    std::string name;      ///< Vietnamese name
    std::string engName;   ///< English name
    int time = 0;          ///< production time, > 0
    int purchase = 0;      ///< price of one animal
    int quantity = 0;      ///< unused by the game
    SpriteName iconStore;  ///< unused by the game
};

/// The product an animal gives.
struct DetailItemPet {
    std::string name;     ///< Vietnamese name
    std::string engName;  ///< English name
    int price = 0;        ///< coins per product
    int experience = 0;   ///< experience per product
    SpriteName item;      ///< product image
};

/// One pen kind with its animal and product.
struct Cage {
    std::string ten;          ///< label of the record
    DetailCage inforCage;     ///< the pen
    DetailPet inforAnimal;    ///< the animal
    DetailItemPet inforItem;  ///< the animal's product
};

/// One animal food kind; food i feeds the animals of pen kind i and unlocks with that pen.
struct DetailFoods {
    std::string nameVNS;   ///< Vietnamese name
    std::string nameENG;   ///< English name
    int purchase = 0;      ///< price of one unit
    SpriteName iconStore;  ///< market icon
};

/// One decoration kind.
struct DetailDecorates {
    std::string nameVNS;           ///< Vietnamese name
    std::string nameENG;           ///< English name
    int purchase = 0;              ///< price
    int levelOpen = 0;             ///< unlock level
    int timeBuild = 0;             ///< build time
    SpriteName iconStore;          ///< market icon
    TemplateName decoratePreview;  ///< placement preview
    TemplateName decoratePrefabs;  ///< the placed decoration
};

/// Seed catalog.
struct Seeds {
    std::vector<Seed> Data;  ///< records by kind index
};

/// Crop field catalog.
struct Fields {
    std::vector<DetailField> Data;  ///< records by kind index
};

/// Fruit tree catalog.
struct Trees {
    std::vector<DetailTree> Data;  ///< records by kind index
};

/// Animal pen catalog.
struct Cages {
    std::vector<Cage> Data;  ///< records by kind index
};

/// Animal food catalog, parallel to the pen catalog.
struct Foods {
    std::vector<DetailFoods> Data;  ///< records by kind index
};

/// Decoration catalog.
struct Decorates {
    std::vector<DetailDecorates> Data;  ///< records by kind index
};

/// Level and house tuning.
struct Progression {
    /// Experience needed to leave level i, at least 20 entries; levels from 20 on grow the target by 1.2.
    std::vector<int> experienceLevel;
    /// Experience needed to leave level 0 in a new game.
    int MaxExpereinceLevel = 30;
    /// Level at which each house stage is reached, index = stage; entry 0 is the starting stage (level 0).
    std::vector<int> houseLevels;
};

/// Everything the data folder holds.
struct Catalogs {
    Seeds seeds;              ///< seed catalog
    Fields fields;            ///< crop field catalog
    Trees trees;              ///< fruit tree catalog
    Cages cages;              ///< animal pen catalog
    Foods foods;              ///< animal food catalog
    Decorates decorates;      ///< decoration catalog
    Progression progression;  ///< level and house tuning
    Texts texts;              ///< the texts the player sees, in both languages
};

}  // namespace farm
