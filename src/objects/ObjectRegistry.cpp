#include "objects/ObjectRegistry.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <set>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "core/ManagerGame.h"
#include "core/SaveKeys.h"
#include "core/Services.h"
#include "engine/Engine.h"
#include "objects/PositionKeys.h"

namespace farm {

namespace {

/// A kind's count beyond this is damage: no farm holds that many objects of one kind.
constexpr int kSaneCount = 100000;

/// The serial whose decimal text is `rest`, when it is one (no sign, no leading zero, an int: saves hold
/// ten-digit serials).
bool ParseSerial(std::string_view rest, int& out) {
    if (rest.empty() || rest.size() > 10 || (rest.size() > 1 && rest[0] == '0'))
        return false;
    std::int64_t value = 0;
    for (char c : rest) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    if (value > INT_MAX)
        return false;
    out = static_cast<int>(value);
    return true;
}

/// Whether `reads(otherKind, number)` holds for some kind below `kinds` other than k whose decimal text
/// begins the text of k followed by n, the rest read as that kind's number. Built without allocating:
/// restore asks this of every saved object. A kind whose text begins the joined text is the number its
/// first digits spell, so only one kind per digit count is tried; one of k's own digit count is k itself,
/// which leaves nothing to try for the single-digit kinds of a family of at most ten.
template <class Reads>
bool AnyOtherReading(int kinds, int k, int n, Reads&& reads) {
    char text[24];
    char* end = std::to_chars(text, text + 12, k).ptr;
    const auto kindSize = static_cast<std::size_t>(end - text);
    end = std::to_chars(end, text + sizeof text, n).ptr;
    const std::string_view joined(text, static_cast<std::size_t>(end - text));
    std::int64_t otherKind = 0;
    for (std::size_t headSize = 1; headSize < joined.size() && headSize <= 10; ++headSize) {
        const char digit = joined[headSize - 1];
        if (digit < '0' || digit > '9' || (headSize > 1 && joined[0] == '0'))
            break;  // no kind's text holds a sign, or a leading zero
        otherKind = otherKind * 10 + (digit - '0');
        if (otherKind >= kinds)
            break;  // longer heads spell larger numbers still
        int number = 0;
        if (headSize != kindSize && ParseSerial(joined.substr(headSize), number) &&
            reads(static_cast<int>(otherKind), number))
            return true;
    }
    return false;
}

/// A kind, serial or list position as a container index.
std::size_t Index(int i) {
    return static_cast<std::size_t>(i);
}

}  // namespace

void ObjectRegistry::Restore() {
    issued_.assign(Index(kinds_), 0);
    freedCount_.assign(Index(kinds_), 0);
    freed_.assign(Index(kinds_), {});
    InitData();
}

void ObjectRegistry::InitData() {
    auto& store = Store(*this);
    if (!store.HasKey(SaveKeys::NumberNow(family_, 0))) {
        for (int k = 0; k < kinds_; ++k) {
            store.SetInt(SaveKeys::NumberNow(family_, k), 0);
            store.SetInt(SaveKeys::NumberDel(family_, k), 0);
            freed_[Index(k)].clear();
        }
        return;
    }
    std::vector<std::vector<int>> saved(Index(kinds_));
    std::vector<int> issuedSaved(Index(kinds_));
    std::int64_t probes = 0;
    bool countsSane = true;
    for (int k = 0; k < kinds_; ++k) {
        issuedSaved[Index(k)] = store.GetInt(SaveKeys::NumberNow(family_, k));
        countsSane = countsSane && issuedSaved[Index(k)] >= 0 && issuedSaved[Index(k)] <= kSaneCount;
        probes += issuedSaved[Index(k)];
    }
    // Sane counts: only serials below them are restored, so each is looked up by its key, which costs
    // a lookup per issued serial rather than a pass over every key of the save per family. A damaged
    // count (or more serials than the save has keys) reads this family's status keys instead.
    const bool probe = countsSane && probes <= static_cast<std::int64_t>(store.KeyCount());
    std::vector<std::string> keys;
    if (!probe)
        keys = store.KeysStartingWith(SaveKeys::StatusOfFamily(family_));
    for (int k = 0; k < kinds_; ++k) {
        saved[Index(k)] = probe ? ProbedSerials(k, issuedSaved[Index(k)]) : SavedSerials(keys, k);
        const std::string issuedKey = SaveKeys::NumberNow(family_, k);
        int issued = issuedSaved[Index(k)];
        if (issued < 0 || issued > kSaneCount) {
            // A damaged count: the objects that exist say how many serials were issued. Saves do hold
            // ten-digit serials, whose count then stays as high as they need. A key text that another
            // kind's serial also reads counts only when its owner key names this kind.
            std::int64_t needed = 0;
            for (int s : saved[Index(k)]) {
                const std::string owner = SaveKeys::KeyOwner(family_, k, s);
                if (!TextShared(k, s) || (store.HasKey(owner) && store.GetInt(owner) == k))
                    needed = std::int64_t{s} + 1;
            }
            const int repaired = static_cast<int>(std::min<std::int64_t>(needed, INT_MAX));
            if (repaired != issued) {
                Log(*this, issuedKey + " is " + std::to_string(issued) + "; read as " +
                               std::to_string(repaired) + ", one past the highest saved serial");
                issued = repaired;
                store.SetInt(issuedKey, issued);
            }
        }
        issued_[Index(k)] = issued;
        int freedCount = store.GetInt(SaveKeys::NumberDel(family_, k));
        if (freedCount < 0) {
            Log(*this, SaveKeys::NumberDel(family_, k) + " is " + std::to_string(freedCount) + "; using 0");
            freedCount = 0;
            store.SetInt(SaveKeys::NumberDel(family_, k), 0);
        }
        // Every freed serial is below the issued count, so a longer list is damage; and it is read key by
        // key, so it is kept to a sane length whatever the issued count.
        const int longest = std::min(issued, kSaneCount);
        if (freedCount > longest) {
            Log(*this, SaveKeys::NumberDel(family_, k) + " is " + std::to_string(freedCount) +
                           ", above the " + std::to_string(longest) + " serials issued; cut to " +
                           std::to_string(longest));
            freedCount = longest;
            store.SetInt(SaveKeys::NumberDel(family_, k), freedCount);
        }
        freedCount_[Index(k)] = freedCount;
        freed_[Index(k)].assign(Index(freedCount), 0);
        for (int j = 0; j < freedCount; ++j)
            freed_[Index(k)][Index(j)] = store.GetInt(SaveKeys::IdDelete(family_, k, j));
    }
    // One object per key text: a pair that an older game let collide is re-created once. Only a text
    // that another kind also reads can collide, so only those are remembered.
    std::set<std::string> seen;
    for (int k = 0; k < kinds_; ++k) {
        for (int s : saved[Index(k)]) {
            if (s >= issued_[Index(k)])
                break;
            if (!KindKnown(k, "saved object"))
                break;
            if (!OwnsKeyText(k, s))
                continue;
            if (!TextShared(k, s)) {
                Spawn(k, s, PositionKeys::Load(store, family_, k, s));
                continue;
            }
            const std::string status = SaveKeys::Status(family_, k, s);
            if (!seen.insert(status).second) {
                Log(*this, status + " is shared with another kind's object; restored once");
                continue;
            }
            Spawn(k, s, PositionKeys::Load(store, family_, k, s));
        }
    }
}

// The serials of kind k that have a status key, in ascending order, whatever the issued count. Read from
// the keys rather than by counting up to the issued count, which a damaged store may hold as billions.
std::vector<int> ObjectRegistry::SavedSerials(const std::vector<std::string>& sortedKeys, int k) const {
    const std::string prefix = SaveKeys::StatusOfKind(family_, k);
    std::vector<int> serials;
    for (auto it = std::lower_bound(sortedKeys.begin(), sortedKeys.end(), prefix);
         it != sortedKeys.end() && it->compare(0, prefix.size(), prefix) == 0; ++it) {
        int serial = 0;
        if (ParseSerial(it->substr(prefix.size()), serial))
            serials.push_back(serial);
    }
    std::sort(serials.begin(), serials.end());
    return serials;
}

// The serials below `issued` of kind k that have a status key, in ascending order.
std::vector<int> ObjectRegistry::ProbedSerials(int k, int issued) const {
    const auto& store = Store(*this);
    std::vector<int> serials;
    for (int s = 0; s < issued; ++s)
        if (store.HasKey(SaveKeys::Status(family_, k, s)))
            serials.push_back(s);
    return serials;
}

bool ObjectRegistry::KindKnown(int k, const char* what) {
    if (k >= 0 && k < kinds_ && k < CatalogSize())
        return true;
    Log(*this, std::string(what) + " of " + family_ + " kind " + std::to_string(k) +
                   " has no catalog record; skipped");
    return false;
}

eng::SceneObject* ObjectRegistry::ParentOf(int k) {
    if (Index(k) < parents.size() && parents[Index(k)])
        return parents[Index(k)].get();
    return &Object();
}

eng::SceneObject* ObjectRegistry::Spawn(int k, int s, eng::Vec3 at) {
    const std::string name = TemplateOf(k);
    if (name.empty() || !GetEngine().HasTemplate(name)) {
        Log(*this, family_ + " kind " + std::to_string(k) + " serial " + std::to_string(s) +
                       ": no template \"" + name + "\"; not created");
        return nullptr;
    }
    eng::SceneObject* copy = GetEngine().Instantiate(name, ParentOf(k), at);
    if (!copy)
        return nullptr;
    if (eng::SceneObject* holder = SerialHolder(*copy))
        for (const auto& c : holder->Components()) {
            // A type is a placed object's or not: one found not to be is passed over without the cast,
            // which costs more than the rest of a restored object's serial.
            static thread_local std::vector<const std::type_info*> notPlaced;
            const std::type_info* type = &typeid(*c);
            if (std::find(notPlaced.begin(), notPlaced.end(), type) != notPlaced.end())
                continue;
            if (auto* placed = dynamic_cast<PlacedSerial*>(c.get()))
                placed->idSeri = s;
            else
                notPlaced.push_back(type);
        }
    return copy;
}

bool ObjectRegistry::SerialCollides(int k, int s) const {
    return AnyOtherReading(kinds_, k, s, [this](int otherKind, int otherSerial) {
        return otherSerial < issued_[Index(otherKind)];
    });
}

bool ObjectRegistry::TextShared(int k, int s) const {
    return AnyOtherReading(kinds_, k, s, [](int, int) { return true; });
}

// A shared key text belongs to the kind its owner key names. Saves from before the owner keys have none:
// when only kind k has issued a serial that reads the text, it is k's, and the owner key is written now;
// otherwise the kinds are tried in ascending order, as they always were.
bool ObjectRegistry::OwnsKeyText(int k, int s) {
    if (!TextShared(k, s))
        return true;
    auto& store = Store(*this);
    const std::string owner = SaveKeys::KeyOwner(family_, k, s);
    if (store.HasKey(owner))
        return store.GetInt(owner) == k;
    if (!SerialCollides(k, s))
        store.SetInt(owner, k);
    return true;
}

bool ObjectRegistry::PositionCollides(int k, int j) const {
    return AnyOtherReading(kinds_, k, j, [this](int otherKind, int otherPosition) {
        return otherPosition < freedCount_[Index(otherKind)];
    });
}

int ObjectRegistry::TakeSerial(int k) {
    auto& store = Store(*this);
    auto& list = freed_[Index(k)];
    while (freedCount_[Index(k)] > 0) {
        const int freedCount = freedCount_[Index(k)];
        const int s = list.empty() ? -1 : list.back();
        freedCount_[Index(k)] = freedCount - 1;
        store.SetInt(SaveKeys::NumberDel(family_, k), freedCount - 1);
        list = ManagerGame::MinusElement(list);
        // The freed serial is only trusted when nothing still lives under its keys.
        if (s >= 0 && s < issued_[Index(k)] && !store.HasKey(SaveKeys::Status(family_, k, s)) &&
            !SerialCollides(k, s)) {
            removals_.erase({k, s});  // a record of its earlier object can no longer be put back
            if (logsReuse_)
                Log(*this, family_ + " kind " + std::to_string(k) + " reuses serial " + std::to_string(s));
            return s;
        }
        Log(*this, SaveKeys::IdDelete(family_, k, freedCount - 1) + " = " + std::to_string(s) +
                       " cannot be reused; dropped");
    }
    // 64-bit: the count of a save with ten-digit serials may stand at the end of the int range.
    std::int64_t s = std::max(0, issued_[Index(k)]);  // a damaged negative count must not give "-1" keys
    while (s < INT_MAX && (SerialCollides(k, static_cast<int>(s)) ||
                           store.HasKey(SaveKeys::Status(family_, k, static_cast<int>(s)))))
        ++s;
    if (s < INT_MAX) {
        issued_[Index(k)] = static_cast<int>(s + 1);
        store.SetInt(SaveKeys::NumberNow(family_, k), issued_[Index(k)]);
        return static_cast<int>(s);
    }
    // No count can pass the last int: the lowest serial below it that nothing uses is taken instead.
    for (int t = 0; t < issued_[Index(k)]; ++t) {
        if (!store.HasKey(SaveKeys::Status(family_, k, t)) && !SerialCollides(k, t)) {
            removals_.erase({k, t});
            Log(*this, family_ + " kind " + std::to_string(k) + " has issued every serial; reuses " +
                           std::to_string(t));
            return t;
        }
    }
    return 0;  // unreachable: two billion objects of one kind do not fit in memory
}

void ObjectRegistry::Create(int k, eng::Vec2 target, eng::SceneObject* review) {
    if (review)
        GetEngine().Destroy(review);
    if (!KindKnown(k, "new object"))
        return;
    if (freedCount_[Index(k)] < 0) {
        Log(*this, SaveKeys::NumberDel(family_, k) + " is negative; using 0");
        freedCount_[Index(k)] = 0;
        Store(*this).SetInt(SaveKeys::NumberDel(family_, k), 0);
    }
    const std::string name = TemplateOf(k);
    if (name.empty() || !GetEngine().HasTemplate(name)) {
        Log(*this, family_ + " kind " + std::to_string(k) + ": no template \"" + name + "\"; not created");
        return;
    }
    const int s = TakeSerial(k);
    if (TextShared(k, s))
        Store(*this).SetInt(SaveKeys::KeyOwner(family_, k, s), k);
    Spawn(k, s, eng::Vec3(target.x, target.y, 0.f));
}

std::vector<std::string> ObjectRegistry::KeysOf(int k, int s) const {
    std::vector<std::string> keys{SaveKeys::Status(family_, k, s)};
    for (char axis : {'X', 'Y', 'Z'}) keys.push_back(SaveKeys::Pos(family_, axis, k, s));
    AddOwnKeys(Store(*this), k, s, keys);
    if (TextShared(k, s))
        keys.push_back(SaveKeys::KeyOwner(family_, k, s));
    return keys;
}

void ObjectRegistry::FreeSerial(int k, int s) {
    const auto& list = freed_[Index(k)];
    if (std::find(list.begin(), list.end(), s) != list.end()) {
        // Listing it twice would hand the serial to two objects.
        Log(*this, family_ + " kind " + std::to_string(k) + " serial " + std::to_string(s) +
                       " is already freed; not listed again");
        return;
    }
    const int freedCount = freedCount_[Index(k)];
    if (PositionCollides(k, freedCount)) {
        // Writing this position would overwrite another kind's list entry: the serial is retired instead.
        Log(*this, SaveKeys::IdDelete(family_, k, freedCount) + " is another kind's list entry; serial " +
                       std::to_string(s) + " retired");
        return;
    }
    auto& store = Store(*this);
    freed_[Index(k)] = ManagerGame::AddElement(list);
    freed_[Index(k)][Index(freedCount)] = s;
    store.SetInt(SaveKeys::IdDelete(family_, k, freedCount), s);
    freedCount_[Index(k)] = freedCount + 1;
    store.SetInt(SaveKeys::NumberDel(family_, k), freedCount + 1);
}

RemovedObject ObjectRegistry::Remove(int k, int s, eng::SceneObject* object) {
    RemovedObject removed{family_, k, s, 0, {}};
    if (k >= 0 && k < kinds_) {
        auto& store = Store(*this);
        for (const std::string& key : KeysOf(k, s)) {
            const std::string type = store.TypeOf(key);
            if (type == "int")
                removed.keys.push_back({key, store.GetInt(key)});
            else if (type == "float")
                removed.keys.push_back({key, store.GetFloat(key)});
            else if (type == "string")
                removed.keys.push_back({key, store.GetString(key)});
            store.DeleteKey(key);
        }
        FreeSerial(k, s);
        removed.removal = ++removalCount_;
        removals_[{k, s}] = removed.removal;
        lastRemoved_ = removed;
    }
    if (object)
        GetEngine().Destroy(object);
    return removed;
}

bool ObjectRegistry::UnfreeSerial(int k, int s) {
    auto& list = freed_[Index(k)];
    const auto at = std::find(list.rbegin(), list.rend(), s);
    if (at == list.rend())
        return true;  // retired at its removal, or dropped as unusable since: free, but not listed
    const int from = static_cast<int>(list.rend() - at) - 1;
    const int freedCount = freedCount_[Index(k)];
    for (int j = from; j < freedCount - 1; ++j)
        if (PositionCollides(k, j)) {
            Log(*this, SaveKeys::IdDelete(family_, k, j) + " is another kind's list entry; serial " +
                           std::to_string(s) + " not taken back");
            return false;
        }
    // The later entries move down one place; the last key is left in place, as a reuse leaves it.
    auto& store = Store(*this);
    for (int j = from; j < freedCount - 1; ++j) {
        list[Index(j)] = list[Index(j + 1)];
        store.SetInt(SaveKeys::IdDelete(family_, k, j), list[Index(j)]);
    }
    list = ManagerGame::MinusElement(list);
    freedCount_[Index(k)] = freedCount - 1;
    store.SetInt(SaveKeys::NumberDel(family_, k), freedCount - 1);
    return true;
}

eng::SceneObject* ObjectRegistry::PutBack(const RemovedObject& removed) {
    const int k = removed.kind;
    const int s = removed.serial;
    const std::string what = family_ + " kind " + std::to_string(k) + " serial " + std::to_string(s);
    if (removed.family != family_ || k < 0 || k >= kinds_) {
        Log(*this,
            removed.family + " kind " + std::to_string(k) + " is not a " + family_ + " kind; not put back");
        return nullptr;
    }
    const auto stamp = removals_.find({k, s});
    if (removed.removal == 0 || stamp == removals_.end() || stamp->second != removed.removal) {
        Log(*this, what + " was reused or put back since that removal; not put back");
        return nullptr;
    }
    auto& store = Store(*this);
    if (!removed.Find(SaveKeys::Status(family_, k, s))) {
        Log(*this, what + ": the record holds no status key; not put back");
        return nullptr;
    }
    if (store.HasKey(SaveKeys::Status(family_, k, s)) || SerialCollides(k, s)) {
        Log(*this, what + " is in use; not put back");
        return nullptr;
    }
    const std::string name = TemplateOf(k);
    if (!KindKnown(k, "put-back object") || name.empty() || !GetEngine().HasTemplate(name)) {
        Log(*this, what + ": no template \"" + name + "\"; not put back");
        return nullptr;
    }
    if (!UnfreeSerial(k, s))
        return nullptr;
    removals_.erase(stamp);
    for (const SavedValue& v : removed.keys) {
        if (const int* i = std::get_if<int>(&v.value))
            store.SetInt(v.key, *i);
        else if (const float* f = std::get_if<float>(&v.value))
            store.SetFloat(v.key, *f);
        else
            store.SetString(v.key, std::get<std::string>(v.value));
    }
    return Spawn(k, s, PositionKeys::Load(store, family_, k, s));
}

}  // namespace farm
