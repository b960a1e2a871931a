#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/Vec2.h"

namespace farm {

/// The serial number a registry gives a placed object, set right after its copy is made.
class PlacedSerial {
  public:
    virtual ~PlacedSerial() = default;
    /// Serial within its kind.
    int idSeri = 0;
};

/// One family's registry of placed objects: the serials issued per kind, the freed serials waiting for
/// reuse, and the re-creation of every saved object at scene start. The four families differ only in
/// their key family, kind count and templates.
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
    /// Frees the serial of a removed object (its keys already deleted) and destroys it.
    void Delete(int k, int idSeri, eng::SceneObject* object);

    /// Serials issued so far, per kind.
    const std::vector<int>& NumberNow() const { return now_; }
    /// Freed serials waiting, per kind.
    const std::vector<int>& NumberDel() const { return del_; }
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

    /// Writes each reused serial to the log (pens do).
    bool logsReuse_ = false;
    std::vector<int> now_;
    std::vector<int> del_;
    std::vector<std::vector<int>> freed_;

  private:
    /// Whether another kind's object, issued or freed, uses the same key texts as (k, s).
    bool SerialCollides(int k, int s) const;
    /// Whether another kind's freed list reads the same key text as position j of kind k.
    bool PositionCollides(int k, int j) const;
    /// Takes a usable serial for kind k: a freed one last-freed first, or a new one.
    int TakeSerial(int k);
    eng::SceneObject* Spawn(int k, int s, eng::Vec3 at);
    eng::SceneObject* ParentOf(int k);
    std::vector<int> SavedSerials(const std::vector<std::string>& sortedKeys, int k) const;
    bool KindKnown(int k, const char* what);

    std::string family_;
    int kinds_;
};

}  // namespace farm
