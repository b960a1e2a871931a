#pragma once

#include <iosfwd>
#include <string>

#include "engine/Component.h"
#include "engine/SortingLayers.h"
#include "engine/Vec2.h"

namespace eng {

/// How much of a sprite or image shows when fillAmount is below 1: Horizontal fills from the left,
/// Vertical from the bottom, Radial360 clockwise from the top.
enum class FillMethod { None, Horizontal, Vertical, Radial360 };

/// Draws one sprite at its object's world position and world scale (a negative x scale mirrors it).
class SpriteRenderer : public Component {
  public:
    /// Reads like the string or size it holds; an assignment that changes it tells the renderer, which
    /// keeps the extent of what each part of the scene draws between frames.
    template <class T>
    class Drawn {
      public:
        explicit Drawn(SpriteRenderer& owner) : owner_(owner) {}
        Drawn(const Drawn&) = delete;
        Drawn& operator=(const Drawn& other) { return *this = other.value_; }
        Drawn& operator=(T value) {
            if (!(value == value_)) {
                value_ = std::move(value);
                owner_.DrawnChanged();
            }
            return *this;
        }
        operator const T&() const { return value_; }  // NOLINT: reads as the value it replaces
        const T& get() const { return value_; }

      private:
        SpriteRenderer& owner_;
        T value_{};
    };
    class ArtName : public Drawn<std::string> {
      public:
        using Drawn::Drawn;
        using Drawn::operator=;
        ArtName& operator=(const ArtName& other) {
            Drawn::operator=(other);
            return *this;
        }
        ArtName& operator=(const char* text) {
            Drawn::operator=(std::string(text));
            return *this;
        }
        bool empty() const { return get().empty(); }
        const char* c_str() const { return get().c_str(); }
        friend bool operator==(const ArtName& a, const std::string& b) { return a.get() == b; }
        friend bool operator==(const ArtName& a, const char* b) { return a.get() == b; }
        friend bool operator==(const ArtName& a, const ArtName& b) { return a.get() == b.get(); }
        friend std::ostream& operator<<(std::ostream& out, const ArtName& name);
    };

    /// Art name: assets/art/<sprite>.svg.
    ArtName sprite{*this};
    /// Tint multiplied with the art; alpha fades it.
    Color color = Color::White();
    /// "Ground", "Default", "Move" or "Top".
    std::string sortingLayer = "Default";
    /// Draw order within the layer; higher draws on top.
    int order = 0;

    /// Draw position: layer, order, then the object's creation order.
    SortKey Key() const;
    bool visible = true;
    /// 0..1 of the sprite shown, along fillMethod.
    float fillAmount = 1.f;
    FillMethod fillMethod = FillMethod::None;
    /// Size in world units before the object's scale; zero keeps the art's natural size (px / 100).
    Drawn<Vec2> sizeOverride{*this};

  private:
    void DrawnChanged();
};

}  // namespace eng
