#pragma once

#include <vector>

#include "core/OrderPro.h"
#include "engine/Collider.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "objects/MoveMechanism.h"
#include "objects/ObjectRegistry.h"

namespace farm {

/// A decoration: no production; moved like every placed object, mirrored by a tap when its kind allows.
class Decorate : public eng::Component, public PlacedSerial {
  public:
    /// Press, long press, move and drop.
    MoveMechanism move;
    /// Mirrored (local scale x = -1).
    bool rotation = false;
    /// Always 0; saved only to mark the decoration as existing.
    int status = 0;
    /// Kind index into the decoration catalog.
    int idDCR = 0;
    /// This kind may be mirrored by a tap.
    bool blRotation = true;
    /// Sprite groups for tint and draw order.
    std::vector<OrderPro>& orderPro = move.orderPro;
    /// Colliders that receive presses.
    std::vector<eng::Ref<eng::Collider>>& collider2Ds = move.collider2Ds;

    void Register() override;
    void Restore() override;
    /// Restores the mirror from the store, or saves a new decoration.
    void InitData();

    void ColorS(float r, float g, float b, float a) { move.ColorS(r, g, b, a); }
    void Order() { move.Order(); }
    void Overlap() { move.Overlap(); }
    void UnOverlap() { move.UnOverlap(); }

    void OnPointerDown(const eng::PointerEvent& e) override { move.PointerDown(e); }
    void OnPointerDrag(const eng::PointerEvent& e) override { move.PointerDrag(e); }
    void OnPointerUp(const eng::PointerEvent& e) override { move.PointerUp(e); }

  private:
    void Tap();
    void FreeDrop();
    void ApplyMirror();
};

/// The decoration's foot sensor.
class DecorateFoot : public FootSensor {
  public:
    /// The owning decoration.
    eng::Ref<Decorate> decorate;

  protected:
    MoveMechanism* Mechanism() const override { return decorate ? &decorate->move : nullptr; }
};

}  // namespace farm
