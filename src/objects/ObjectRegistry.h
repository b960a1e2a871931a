#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/Vec2.h"
#include "objects/RemovedObject.h"

namespace plat {
class SaveStore;
}

namespace farm {

/// The serial number a registry gives a placed object, set right after its copy is made.
class PlacedSerial {
  public:
    virtual ~PlacedSerial() = default;
    /// Serial within its kind.
    int idSeri = 0;
};

/// One family's registry of placed objects: the serials issued per kind, the freed serials waiting for
/// reuse, the re-creation of every saved object at scene start, and the removal of an object with all its
/// keys. The four families differ only in their key family, kind count, templates and per-object keys.
///
/// Keys join the indices without a separator, so (kind 1, serial 13) and (kind 11, serial 3) would share
/// their keys; a serial or freed-list position whose text another kind already uses is never handed out.
class ObjectRegistry : public eng::Component {
  public:
    void Restore() override;

    /// The restore at scene start.
    void InitData();
    /// Replaces a finished preview by a new object of kind k at target.
    void Create(int k, eng::Vec2 target, eng::SceneObject* review);
    /// Removes the object of kind k with serial s: deletes every key it has, frees the serial and destroys
    /// `object` (may be none). Keys already deleted are simply absent from the returned record.
    RemovedObject Remove(int k, int s, eng::SceneObject* object);
    /// Remove, for callers that keep no record.
    void Delete(int k, int idSeri, eng::SceneObject* object) { Remove(k, idSeri, object); }
    /// Puts a removed object back: takes its serial out of the freed list, rewrites its keys and re-creates
    /// it at its saved position, where it restores itself from them. Refused (logged, nothing changed,
    /// none returned) unless the record is this registry's latest removal of a serial untouched since.
    eng::SceneObject* PutBack(const RemovedObject& removed);
    /// This session's latest removal by Remove (its `removal` stamp tells a newer one apart), or none.
    const RemovedObject* LastRemoved() const { return lastRemoved_ ? &*lastRemoved_ : nullptr; }
    /// Every key text the object of kind k with serial s may have: status, position, then its family's own.
    std::vector<std::string> KeysOf(int k, int s) const;

    /// Serials issued so far, per kind.
    const std::vector<int>& NumberNow() const { return issued_; }
    /// Freed serials waiting, per kind.
    const std::vector<int>& NumberDel() const { return freedCount_; }
    /// The freed serials of kind k, oldest first.
    const std::vector<int>& Freed(int k) const { return freed_.at(static_cast<std::size_t>(k)); }
    /// The key family: "Field", "Tree", "Breed" or "DCR".
    const std::string& Family() const { return family_; }
    /// Number of kinds of the family.
    int KindCount() const { return kinds_; }
    /// Scene parent of each kind's objects (the registry's own object when unset).
    std::vector<eng::Ref<eng::SceneObject>> parents;

  protected:
    ObjectRegistry(std::string family, int kinds) : family_(std::move(family)), kinds_(kinds) {}

    /// The template of kind k, or "" when the catalog has no record k.
    virtual std::string TemplateOf(int k) const = 0;
    /// Number of records in the family's catalog.
    virtual int CatalogSize() const = 0;
    /// The object carrying the serial in a copy (the root, or a pen's first child).
    virtual eng::SceneObject* SerialHolder(eng::SceneObject& copy) const { return &copy; }
    /// Appends the family's keys of (k, s) beyond status and position; may read the store (a pen's animals).
    virtual void AddOwnKeys(const plat::SaveStore& store, int k, int s,
                            std::vector<std::string>& keys) const = 0;

    /// Writes each reused serial to the log (pens do).
    bool logsReuse_ = false;
    std::vector<int> issued_;
    std::vector<int> freedCount_;
    std::vector<std::vector<int>> freed_;

  private:
    /// Whether another kind's object, issued or freed, uses the same key texts as (k, s).
    bool SerialCollides(int k, int s) const;
    /// Whether the key texts of (k, s) also read as a serial of another kind, issued or not.
    bool TextShared(int k, int s) const;
    /// Whether the saved key texts of (k, s) are kind k's (and not another kind's that reads the same).
    bool OwnsKeyText(int k, int s);
    /// Whether another kind's freed list reads the same key text as position j of kind k.
    bool PositionCollides(int k, int j) const;
    /// Takes a usable serial for kind k: a freed one last-freed first, or a new one.
    int TakeSerial(int k);
    /// Puts serial s of kind k on the freed list, or retires it when its list position is another kind's.
    void FreeSerial(int k, int s);
    /// Takes serial s out of kind k's freed list, keeping the others in their order; false when refused.
    bool UnfreeSerial(int k, int s);
    eng::SceneObject* Spawn(int k, int s, eng::Vec3 at);
    eng::SceneObject* ParentOf(int k);
    std::vector<int> SavedSerials(const std::vector<std::string>& sortedKeys, int k) const;
    std::vector<int> ProbedSerials(int k, int issued) const;
    bool KindKnown(int k, const char* what);

    std::string family_;
    int kinds_;
    /// Removals of this session by (kind, serial), stamped with removalCount_; a reuse forgets its stamp.
    std::map<std::pair<int, int>, std::uint64_t> removals_;
    std::uint64_t removalCount_ = 0;
    std::optional<RemovedObject> lastRemoved_;
};

}  // namespace farm
