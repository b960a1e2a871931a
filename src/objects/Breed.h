#pragma once

#include <string>
#include <vector>

#include "engine/Collider.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/SpriteRenderer.h"
#include "objects/AnimalLook.h"
#include "objects/MoveMechanism.h"
#include "objects/ObjectRegistry.h"

namespace farm {

struct Cage;

/// An animal pen: filled one animal at a time by dragging the animal from its popup onto it, full once
/// every place holds one. Sits on the first child of its copy; the copy's root is what moves and is saved.
class Breed : public eng::Component, public PlacedSerial {
  public:
    /// Press, long press, move and drop of the pen's root.
    MoveMechanism move;
    /// 0 room for animals, 1 full.
    int status = 0;
    /// Animals bought; places 0 to numberAnimal - 1 are occupied.
    int numberAnimal = 0;
    /// Kind index of the pen.
    int idBreed = 0;
    /// The back of the pen (house) and its front rail.
    eng::Ref<eng::SpriteRenderer> houseRenderer;
    eng::Ref<eng::SpriteRenderer> crossbarRenderer;
    /// The animal places in order, inactive until bought (or shown as a purchase preview).
    std::vector<eng::Ref<eng::SceneObject>> Animal;
    /// The look of the animal in each place, tinted and ordered with the pen.
    std::vector<eng::Ref<AnimalLook>> ren;
    /// Colliders that receive presses; off during a move.
    std::vector<eng::Ref<eng::Collider>>& collider2Ds = move.collider2Ds;

    void Register() override;
    void Restore() override;
    /// Restores status and animals from the store, or saves a new pen.
    void InitData();
    /// House at the base order of the pen's y, each place one above the one before, the rail over all.
    void SetOrder();
    void ColorS(float r, float g, float b, float a) { move.ColorS(r, g, b, a); }
    void Overlap() { move.Overlap(); }
    void UnOverlap() { move.UnOverlap(); }

    void OnPointerDown(const eng::PointerEvent& e) override { move.PointerDown(e); }
    void OnPointerDrag(const eng::PointerEvent& e) override { move.PointerDrag(e); }
    void OnPointerUp(const eng::PointerEvent& e) override { move.PointerUp(e); }
    /// A dragged animal (tag "Animal") entering the pen shows the next place as a preview.
    void OnTriggerEnter(eng::Collider& mine, eng::Collider& other) override;
    /// Leaving it withdraws the preview, or buys the animal when it was let go over the pen.
    void OnTriggerExit(eng::Collider& mine, eng::Collider& other) override;

    /// Animals the pen holds when full: the kind's capacity, never more than its places.
    int AmountPet() const;
    /// Places in the template.
    int Places() const { return static_cast<int>(Animal.size()); }
    /// The pen's root: what moves, is saved and is removed.
    eng::SceneObject& Root() const;

  private:
    const Cage* Record() const;
    bool AcceptsDraggedAnimal(const eng::Collider& other) const;
    void ShowPlace(int place, bool shown);
    void BuyShownAnimal();
    void Tap();
    void FreeDrop();

    /// The dragged animal's colliders touching the pen now; the last one leaving decides, once.
    std::vector<const eng::Collider*> draggedContacts_;
    /// The next place is shown as a purchase preview.
    bool previewShown_ = false;
};

/// The pen's foot sensor.
class BreedFoot : public FootSensor {
  public:
    /// The owning pen.
    eng::Ref<Breed> breed;

  protected:
    MoveMechanism* Mechanism() const override { return breed ? &breed->move : nullptr; }
};

}  // namespace farm
