/*
 * Finds the UI object that a press lands on. HitTest walks the canvases from the topmost down,
 * HitInTree searches one canvas for the press target under the pixel, and ButtonOf then lifts that
 * hit to an enclosing button or scrolling view. The canvas lists are gathered anew on each call,
 * so nothing needs refreshing when objects appear, hide or change order. Install hooks the search
 * into the engine, which asks for one layer at a time.
 */
#include "engine/UiSystem.h"

#include <algorithm>

#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/UIRect.h"
#include "engine/UIScroll.h"

namespace eng {

namespace {

// Last press target in depth-first order under object; nested canvases are hit-tested on their own.
void HitInTree(SceneObject& object, Vec2 px, bool isRoot, SceneObject*& hit) {
    if (!object.ActiveSelf() || object.IsDestroyed())
        return;
    if (!isRoot && object.GetComponent<Canvas>())
        return;
    const bool inside = UIRect::RectOf(object).Contains(px);
    // A later match overwrites an earlier one, so a child beats its parent and a later sibling
    // beats an earlier one where they overlap.
    if ((UiSystem::IsPressTarget(object) || object.GetComponent<UIScroll>()) && inside)
        hit = &object;
    // What a clipping rect hides takes no press either.
    if (const auto* rect = object.GetComponent<UIRect>(); rect && rect->clip && !inside)
        return;
    // Children are searched even when the pixel misses this rect, because without clipping they
    // may reach outside it.
    for (SceneObject* child : object.Children()) HitInTree(*child, px, false, hit);
}

// A press on an icon or label inside a button presses the button; a press on a plain image inside a
// scrolling view presses the view.
SceneObject* ButtonOf(SceneObject* hit) {
    if (hit->GetComponent<UIButton>())
        return hit;
    // The nearest ancestor wins: a button inside a scrolling view gets the press, but a disabled
    // button is passed over.
    for (SceneObject* up = hit->Parent(); up; up = up->Parent()) {
        if (auto* b = up->GetComponent<UIButton>(); b && b->enabled)
            return up;
        if (up->GetComponent<UIScroll>())
            return up;
    }
    return hit;
}

void CollectCanvases(SceneObject& object, std::vector<Canvas*>& out) {
    if (!object.ActiveSelf() || object.IsDestroyed())
        return;
    for (const auto& c : object.Components())
        if (auto* canvas = dynamic_cast<Canvas*>(c.get()); canvas && canvas->enabled)
            out.push_back(canvas);
    for (SceneObject* child : object.Children()) CollectCanvases(*child, out);
}

}  // namespace

std::vector<Canvas*> UiSystem::CanvasesInDrawOrder(const Engine& engine, bool world) {
    std::vector<Canvas*> all;
    for (SceneObject* root : engine.Roots()) CollectCanvases(*root, all);
    const auto mode = world ? Canvas::RenderMode::World : Canvas::RenderMode::Screen;
    // Filtering before the sort keeps the two kinds apart, since each has its own sort key. The
    // sorts are stable, so canvases with equal keys stay in depth-first order and the later one is
    // on top.
    std::erase_if(all, [mode](const Canvas* c) { return c->renderMode != mode; });
    if (world)
        std::stable_sort(all.begin(), all.end(),
                         [](const Canvas* a, const Canvas* b) { return a->Key() < b->Key(); });
    else
        std::stable_sort(all.begin(), all.end(),
                         [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return all;
}

bool UiSystem::IsPressTarget(const SceneObject& element) {
    if (const auto* btn = element.GetComponent<UIButton>(); btn && btn->enabled)
        return true;
    const auto* img = element.GetComponent<UIImage>();
    return img && img->enabled && img->raycastTarget && img->color.a > 0.f;
}

SceneObject* UiSystem::HitTest(const Engine& engine, Vec2 pixels, PressLayer layer) {
    if (layer != PressLayer::Dialog && layer != PressLayer::Ui)
        return nullptr;
    const bool dialogs = layer == PressLayer::Dialog;
    // Screen canvases draw over world canvases; each list is topmost last.
    for (bool world : {false, true}) {
        auto canvases = CanvasesInDrawOrder(engine, world);
        for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
            Canvas& canvas = **it;
            if (!canvas.receivesPresses || canvas.modal != dialogs)
                continue;
            SceneObject* hit = nullptr;
            HitInTree(canvas.Object(), pixels, true, hit);
            if (hit)
                return ButtonOf(hit);
            // A miss still ends the search here, so a press beside a dialog does not reach a modal
            // canvas below it.
            if (dialogs)
                return &canvas.Object();
        }
    }
    return nullptr;
}

void UiSystem::Install(Engine& engine) {
    // The lambda is stored in the engine it points to, so the engine must stay at the same
    // address.
    Engine* e = &engine;
    engine.uiHitTest = [e](Vec2 pixels, PressLayer layer) { return HitTest(*e, pixels, layer); };
}

}  // namespace eng
