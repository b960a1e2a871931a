#pragma once

#include <string>
#include <vector>

#include "camera/MainCamera.h"
#include "core/ManagerCoin.h"
#include "core/SaveKeys.h"
#include "objects/Animal.h"
#include "objects/Breed.h"
#include "objects/ManagerBreed.h"
#include "objects/ObjectsTestSupport.h"
#include "tools/ManagerFoods.h"
#include "tools/ManagerTool.h"
#include "tools/ToolAnimal.h"
#include "tools/ToolCage.h"
#include "tools/ToolHarvestBreed.h"

namespace farm::test {

/// The farm with pens: build them, open their popups and drag the popups' icons like a finger does.
/// The chicken coop (kind 0) holds 4 chickens at 20 coins; a chicken eats chicken feed (food 0), produces
/// for 120 s and its egg pays 15 coins and 3 experience.
class PenFixture : public ObjectsFixture {
  protected:
    Breed* NewPen(int kind, eng::Vec2 at) {
        ManagerBreed::ins->RegisterCreeteBreed(kind, at, nullptr);
        Frames(1);
        for (Breed* b : engine->FindAll<Breed>())
            if (eng::Vec2::Distance(b->Root().Position().xy(), at) < 1e-3f)
                return b;
        return nullptr;
    }
    /// The centre of the pen's floor, where a dragged animal is let go.
    static eng::Vec2 On(const Breed& pen) { return pen.Object().Position().xy(); }
    /// The pen's house, where a tap meets no animal.
    static eng::Vec2 House(const Breed& pen) { return On(pen) + eng::Vec2{0.f, 0.8f}; }
    Animal* AnimalAt(const Breed& pen, int place) const {
        return pen.Animal.at(static_cast<std::size_t>(place))->GetComponent<Animal>();
    }
    /// The animal's body, where the food and the harvest tool touch it.
    static eng::Vec2 Body(const Animal& a) { return a.Object().Position().xy() + eng::Vec2{0.f, 0.25f}; }
    std::vector<bool> Shown(const Breed& pen) const {
        std::vector<bool> shown;
        for (const auto& place : pen.Animal) shown.push_back(place->ActiveSelf());
        return shown;
    }

    ManagerTool& tool() { return *ManagerTool::ins; }
    eng::SceneObject& FoodPopup(int kind) { return *tool().toolCage.at(static_cast<std::size_t>(kind)); }
    eng::SceneObject& AnimalPopup(int kind) { return *tool().toolAnimal.at(static_cast<std::size_t>(kind)); }
    template <class T>
    T& IconOf(eng::SceneObject& popup) {
        return *popup.GetComponentInChildren<T>();
    }
    eng::Vec2 AnimalIcon(int kind) { return IconOf<ToolAnimal>(AnimalPopup(kind)).Object().Position().xy(); }
    eng::Vec2 FoodIcon(int kind) { return IconOf<ToolCage>(FoodPopup(kind)).Object().Position().xy(); }
    eng::Vec2 HarvestIcon(int kind) {
        return IconOf<ToolHarvestBreed>(FoodPopup(kind)).Object().Position().xy();
    }

    /// Presses the animal icon and drags its copy onto `over`; the finger stays down.
    void DragAnimalOver(int kind, eng::Vec2 over) {
        const eng::Vec2 icon = AnimalIcon(kind);
        Press(icon);
        DragTo(icon + eng::Vec2{0.3f, 0.f});
        DragTo(over);
        Frames(1);
    }
    /// Buys one animal: tap the pen, drag the animal from its popup and let go over the pen.
    void BuyAnimal(Breed& pen) {
        Tap(House(pen));
        DragAnimalOver(pen.idBreed, On(pen));
        Release(On(pen));
        Frames(1);
    }
    /// Drags an icon of a popup through the points and lets it go at the last one.
    void DragThrough(eng::Vec2 from, const std::vector<eng::Vec2>& points) {
        Press(from);
        DragTo(from + eng::Vec2{0.3f, 0.f});
        for (const eng::Vec2 p : points) {
            DragTo(p);
            Frames(1);
        }
        Release(points.back());
        Frames(1);
    }
    int Coins() { return store().GetInt(SaveKeys::Coin()); }
    bool CamLocked() { return MainCamera::instance && MainCamera::instance->camLock; }
    int Copies() {
        int n = 0;
        for (auto* root : engine->Roots())
            if (root->tag == "Animal")
                ++n;
        return n;
    }
};

}  // namespace farm::test
