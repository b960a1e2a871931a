/*
 * Fills a pen with bought animals, keeps its count and position in the store and links it to the
 * move mechanism. Register hands the mechanism its callbacks; Restore then sets the draw order and
 * loads or creates the saved state. A tap writes this pen's ids into ManagerTool and opens the
 * popups, and those ids decide which pen accepts the dragged animal. Entering shows the next place
 * as a preview, and the last collider to leave either hides it again or leads to BuyShownAnimal.
 */
#include "objects/Breed.h"

#include <algorithm>

#include "core/ManagerCoin.h"
#include "core/ManagerData.h"
#include "core/Market.h"
#include "core/OrderPro.h"
#include "core/SaveKeys.h"
#include "core/Services.h"
#include "engine/Engine.h"
#include "objects/ManagerBreed.h"
#include "objects/PositionKeys.h"
#include "shell/ManagerAudio.h"
#include "tools/ManagerTool.h"
#include "tools/Notification.h"

namespace farm {

void Breed::Register() {
    // The root moves and is saved; the body goes on this object, which carries the foot.
    eng::SceneObject* root = Object().Parent() ? Object().Parent() : &Object();
    move.Attach(*this, MoveKind::Breed, *root, &Object());
    // The callbacks hold this pen's address, so they are valid only for this very object, not for
    // a copy of it.
    move.onTap = [this] { Tap(); };
    move.onFreeDrop = [this] { FreeDrop(); };
    move.onOrder = [this] { SetOrder(); };
    move.onColor = [this](eng::Color c) {
        for (auto& look : ren)
            if (look)
                look->SetColor(c);
    };
    move.onLayer = [this](const std::string& layer) {
        for (auto& look : ren)
            if (look)
                look->SetLayer(layer);
    };
}

void Breed::Restore() {
    SetOrder();
    InitData();
}

eng::SceneObject& Breed::Root() const {
    return Object().Parent() ? *Object().Parent() : Object();
}

const Cage* Breed::Record() const {
    if (!ManagerData::ins)
        return nullptr;
    const auto& cages = ManagerData::ins->cages().Data;
    return idBreed >= 0 && static_cast<std::size_t>(idBreed) < cages.size()
               ? &cages[static_cast<std::size_t>(idBreed)]
               : nullptr;
}

int Breed::AmountPet() const {
    const Cage* cage = Record();
    // A kind with capacity 6 in a template with 4 places gives 4; a negative capacity gives 0.
    return cage ? std::clamp(cage->inforCage.amountPet, 0, Places()) : 0;
}

void Breed::InitData() {
    auto& store = Store(*this);
    const int k = idBreed;
    const int s = idSeri;
    const std::string statusKey = SaveKeys::StatusBreed(k, s);
    // A missing status key means a new pen: its fields and the root's position are written, and no
    // place is shown.
    if (!store.HasKey(statusKey)) {
        store.SetInt(statusKey, status);
        PositionKeys::Save(store, "Breed", k, s, Root().Position());
        store.SetInt(SaveKeys::NumberAnimal(k, s), numberAnimal);
        return;
    }
    status = store.GetInt(statusKey);
    numberAnimal = store.GetInt(SaveKeys::NumberAnimal(k, s));
    const int amount = AmountPet();
    const std::string pen = "pen " + std::to_string(k) + "/" + std::to_string(s);
    if (numberAnimal < 0 || numberAnimal > amount) {
        Log(*this, pen + " holds " + std::to_string(numberAnimal) + " animals; its places are 0 to " +
                       std::to_string(amount));
        numberAnimal = std::clamp(numberAnimal, 0, amount);
        store.SetInt(SaveKeys::NumberAnimal(k, s), numberAnimal);
    }
    // Full is worked out from the count, so the count has to be corrected first: 7 stored animals
    // in a pen for 6 become 6, and status becomes 1.
    const int full = numberAnimal == amount ? 1 : 0;
    if (status != full) {
        Log(*this, pen + " has status " + std::to_string(status) + " with " + std::to_string(numberAnimal) +
                       " of " + std::to_string(amount) + " animals; status " + std::to_string(full) +
                       " kept");
        status = full;
        store.SetInt(SaveKeys::StatusBreed(k, s), status);
    }
    for (int i = 0; i < numberAnimal; ++i) ShowPlace(i, true);
}

void Breed::SetOrder() {
    // With base 100 and four places the house gets 100, the animals 101 to 104 and the rail 105,
    // so the rail is drawn in front of them.
    const int base = BaseOrder(Object().Position().y);
    if (houseRenderer)
        houseRenderer->order = base;
    for (std::size_t i = 0; i < ren.size(); ++i)
        if (ren[i])
            ren[i]->SetOrder(base + static_cast<int>(i) + 1);
    if (crossbarRenderer)
        crossbarRenderer->order = base + Places() + 1;
}

void Breed::ShowPlace(int place, bool shown) {
    // Callers pass numberAnimal as the next place; in a pen with every place taken that index is
    // one past the end and is ignored here.
    if (place < 0 || place >= Places())
        return;
    if (eng::SceneObject* animal = Animal[static_cast<std::size_t>(place)].get())
        animal->SetActive(shown);
}

// --- buying animals --------------------------------------------------------------------------------

bool Breed::AcceptsDraggedAnimal(const eng::Collider& other) const {
    // Matching the kind is not enough: the popup must have been opened for this pen, so an animal
    // dragged across a neighbouring pen of the same kind is not accepted there.
    const ManagerTool* tool = ManagerTool::ins.get();
    return status == 0 && other.Tag() == "Animal" && tool && tool->idAnimal == idBreed &&
           tool->idBreed == idBreed && tool->idSeriBreed == idSeri;
}

void Breed::OnTriggerEnter(eng::Collider&, eng::Collider& other) {
    if (!AcceptsDraggedAnimal(other))
        return;
    // Recorded before the room check, so that each accepted entry can be matched with its exit.
    // The stored pointers are only compared, not followed.
    draggedContacts_.push_back(&other);
    // Only the first contact shows the place: if two colliders enter, the list grows to 1 and then
    // 2, and the second one stops here.
    if (draggedContacts_.size() > 1 || numberAnimal >= AmountPet())
        return;
    ShowPlace(numberAnimal, true);
    previewShown_ = true;
}

// Several colliders of the dragged animal may leave in one frame: only the last one to leave decides, and
// only a shown preview can be bought, so one release buys at most one animal.
void Breed::OnTriggerExit(eng::Collider&, eng::Collider& other) {
    const auto it = std::find(draggedContacts_.begin(), draggedContacts_.end(), &other);
    // A collider that was not accepted on entry is not in the list and has no say on exit.
    if (it == draggedContacts_.end())
        return;
    draggedContacts_.erase(it);
    if (!draggedContacts_.empty() || !previewShown_)
        return;
    // Cleared before either outcome, so a later exit cannot buy without a new preview.
    previewShown_ = false;
    // Still dragging: the animal was dragged off the pen (or its popup closed under it).
    if (!ManagerTool::ins || ManagerTool::ins->dragging || !AcceptsDraggedAnimal(other)) {
        ShowPlace(numberAnimal, false);
        return;
    }
    BuyShownAnimal();
}

void Breed::BuyShownAnimal() {
    const int amount = AmountPet();
    const Cage* cage = Record();
    // Nothing has been paid or counted up to here; the price below needs the record.
    if (numberAnimal >= amount || !cage)
        return;
    const int price = cage->inforAnimal.purchase;
    // The coins are checked before anything is stored. If they do not suffice, the preview is
    // hidden and the count stays as it was.
    if (!ManagerCoin::ins || !ManagerCoin::ins->CheckCoin(price)) {
        if (Notification::ins)
            Notification::ins->Below(Text(*this, "notice.not_enough_coin"));
        ShowPlace(numberAnimal, false);
        return;
    }
    auto& store = Store(*this);
    // The preview stood at index numberAnimal, so raising the count is enough to occupy it: with 2
    // animals place 2 was shown, and a count of 3 covers places 0 to 2.
    numberAnimal += 1;
    store.SetInt(SaveKeys::NumberAnimal(idBreed, idSeri), numberAnimal);
    ManagerCoin::ins->MinusCoin(price);
    // The last place sets status 1, which makes AcceptsDraggedAnimal refuse further animals, and
    // the popup with animals is hidden.
    if (numberAnimal == amount) {
        status = 1;
        store.SetInt(SaveKeys::StatusBreed(idBreed, idSeri), status);
        if (ManagerTool::ins)
            ManagerTool::ins->HideToolAnimal();
    }
}

// --- tap, removal, drop ----------------------------------------------------------------------------

void Breed::Tap() {
    if (ManagerAudio::ins)
        ManagerAudio::ins->PlayAudio(Audio::Click);
    ManagerTool* tool = ManagerTool::ins.get();
    if (tool)
        tool->DisableTool();
    if (Market::ins)
        Market::ins->CanelReview();
    // The callback removes the root rather than this child object, so the whole copy goes. A tap
    // the market mode has answered opens no popup.
    const bool answered = TapAnsweredByMarketMode(CurrentMarketMode(), [this] {
        // The registry deletes the pen's keys and those of every place, then destroys it with its animals.
        if (ManagerBreed::ins)
            ManagerBreed::ins->RegisterDeleteBreed(idBreed, idSeri, &Root());
        else
            GetEngine().Destroy(&Root());
    });
    if (answered || !tool)
        return;
    const eng::Vec3 p = Object().Position();
    if (status == 1) {
        tool->ShowToolCage(idBreed, {p.x - 1.5f, p.y + 1.f, 0.f});
    } else if (status == 0) {
        // The ids are set before the animal popup opens, because AcceptsDraggedAnimal compares
        // them during the drag. A full pen skips this and shows only the cage tools.
        tool->idBreed = idBreed;
        tool->idSeriBreed = idSeri;
        tool->ShowToolCage(idBreed, {p.x - 1.5f, p.y + 1.f, 0.f});
        tool->ShowToolAnimal(idBreed, {p.x + 1.f, p.y + 1.f, 0.f});
    }
}

void Breed::FreeDrop() {
    // Saves the root's position under the same "Breed" key, kind and serial that InitData uses for
    // a new pen; this object is only a child that moves with the root.
    PositionKeys::Save(Store(*this), "Breed", idBreed, idSeri, Root().Position());
}

}  // namespace farm
