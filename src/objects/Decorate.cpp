/*
 * Keeps a placed decoration in the scene in step with its saved keys. Register hands taps and
 * drops from the move mechanism to Tap and FreeDrop. Restore either reads the mirror back or, on a
 * first run, writes the starting keys. After that each mirroring tap and each free drop saves its
 * own change at once.
 */
#include "objects/Decorate.h"

#include "core/Market.h"
#include "core/SaveKeys.h"
#include "core/Services.h"
#include "engine/Engine.h"
#include "objects/ManagerDecorate.h"
#include "objects/PositionKeys.h"
#include "tools/ManagerTool.h"

namespace farm {

void Decorate::Register() {
    move.Attach(*this, MoveKind::Decorate, Object());
    move.onTap = [this] { Tap(); };
    move.onFreeDrop = [this] { FreeDrop(); };
}

void Decorate::Restore() {
    Order();
    InitData();
}

void Decorate::InitData() {
    auto& store = Store(*this);
    const std::string statusKey = SaveKeys::StatusDCR(idDCR, idSeri);
    if (store.HasKey(statusKey)) {
        status = store.GetInt(statusKey);
        rotation = store.GetInt(SaveKeys::RotationTree(idDCR, idSeri)) == 1;
        if (rotation)
            ApplyMirror();
        return;
    }
    // The presence of this key is what sends the next InitData down the restoring branch; its
    // value decides nothing here.
    store.SetInt(statusKey, status);
    store.SetInt(SaveKeys::RotationTree(idDCR, idSeri), 0);
    FreeDrop();
}

void Decorate::ApplyMirror() {
    Object().SetLocalScale({rotation ? -1.f : 1.f, 1.f});
}

void Decorate::Tap() {
    const bool answered = TapAnsweredByMarketMode(CurrentMarketMode(), [this] {
        // The registry deletes every key of the decoration with its serial.
        if (ManagerDecorate::ins)
            ManagerDecorate::ins->Remove(idDCR, idSeri, &Object());
        else
            GetEngine().Destroy(&Object());
    });
    if (answered)
        return;
    if (ManagerTool::ins)
        ManagerTool::ins->DisableTool();
    if (Market::ins)
        Market::ins->CanelReview();
    // Checked only after the tool and the review are dismissed, so a tap on a kind that can't be
    // mirrored still does that.
    if (!blRotation)
        return;
    rotation = !rotation;
    Store(*this).SetInt(SaveKeys::RotationTree(idDCR, idSeri), rotation ? 1 : 0);
    ApplyMirror();
}

void Decorate::FreeDrop() {
    PositionKeys::Save(Store(*this), "DCR", idDCR, idSeri, Object().Position());
}

}  // namespace farm
