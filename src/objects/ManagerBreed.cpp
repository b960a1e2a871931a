#include "objects/ManagerBreed.h"

#include <algorithm>

#include "core/ManagerData.h"
#include "core/SaveKeys.h"
#include "core/SingleInstance.h"
#include "platform/SaveStore.h"

namespace farm {

eng::Ref<ManagerBreed> ManagerBreed::ins;

void ManagerBreed::Register() {
    RegisterSingleInstance(this, ins);
}

void ManagerBreed::RegisterCreeteBreed(int idBreed, eng::Vec2 target, eng::SceneObject* review) {
    Create(idBreed, target, review);
}

RemovedObject ManagerBreed::RegisterDeleteBreed(int idBreed, int idSeri, eng::SceneObject* object) {
    return Remove(idBreed, idSeri, object);
}

std::string ManagerBreed::TemplateOf(int k) const {
    if (!ManagerData::ins || k < 0 || k >= CatalogSize())
        return "";
    const auto& r = ManagerData::ins->cages().Data[static_cast<std::size_t>(k)];
    return r.inforCage.cagePrefabs;
}

int ManagerBreed::CatalogSize() const {
    return ManagerData::ins ? static_cast<int>(ManagerData::ins->cages().Data.size()) : 0;
}

// A pen's component sits on the first child of its copy.
eng::SceneObject* ManagerBreed::SerialHolder(eng::SceneObject& copy) const {
    return copy.Child(0);
}

// A pen's animal count and the keys of every animal place of its kind: a place shown as a purchase preview
// saved its keys although it was never bought. Places stop at maxPlaces: from place 10 on the texts are
// another pen's ("StatusAnimal" 0 1 10 reads as pen 0/11, place 0).
void ManagerBreed::AddOwnKeys(const plat::SaveStore& store, int k, int s,
                              std::vector<std::string>& keys) const {
    keys.push_back(SaveKeys::NumberAnimal(k, s));
    const int capacity = k >= 0 && k < CatalogSize()
                             ? ManagerData::ins->cages().Data[static_cast<std::size_t>(k)].inforCage.amountPet
                             : 0;
    const int places =
        std::clamp(std::max(store.GetInt(SaveKeys::NumberAnimal(k, s)), capacity), 0, maxPlaces);
    for (int a = 0; a < places; ++a) {
        keys.push_back(SaveKeys::StatusAnimal(k, s, a));
        keys.push_back(SaveKeys::TimeLiveAnimal(k, s, a));
        keys.push_back(SaveKeys::TimeLastAnimal(k, s, a));
        keys.push_back(SaveKeys::EpochOf(SaveKeys::TimeLastAnimal(k, s, a)));
    }
}

}  // namespace farm
