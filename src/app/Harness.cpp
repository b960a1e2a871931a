/*
 * Drives the game from a text script and reports its state as JSON. Run reads a line, splits it
 * into words and hands them to Execute, which queues input or calls a service and then advances
 * the game by whole frames, so a script's timing depends on frame counts and not on the wall
 * clock. Dump gathers state from the save store, the static manager instances and searches of the
 * scene, and tolerates managers that are absent. A malformed command throws ScriptError, which Run
 * turns into a message with the line number and a script-error exit code.
 */
#include "app/Harness.h"

#include <unistd.h>

#include <cmath>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "app/ButtonLookup.h"
#include "app/GameApp.h"
#include "camera/MainCamera.h"
#include "camera/MapGrid.h"
#include "core/Cloud.h"
#include "core/ManagerEXP.h"
#include "core/ProductTable.h"
#include "core/SaveKeys.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/SpriteRenderer.h"
#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/UIRect.h"
#include "engine/UIText.h"
#include "land/Change.h"
#include "land/ForsestTree.h"
#include "land/ManagerWild.h"
#include "land/Plot.h"
#include "objects/Animal.h"
#include "objects/Breed.h"
#include "objects/Decorate.h"
#include "objects/Field.h"
#include "objects/Tree.h"
#include "platform/AdService.h"
#include "platform/PurchaseService.h"
#include "platform/SaveStore.h"
#include "shell/AdmobManager.h"
#include "shell/Loading.h"
#include "shell/ManagerAudio.h"
#include "shop/ClearingBanner.h"
#include "shop/ClearingUndo.h"
#include "shop/FirstSteps.h"
#include "shop/IAPManager.h"
#include "shop/ManagerShop.h"
#include "shop/PlacementGrid.h"
#include "shop/Review.h"
#include "tools/ExperienceCoin.h"
#include "tools/ManagerFoods.h"
#include "tools/ManagerTool.h"
#include "tools/Notification.h"

namespace farm {

using nlohmann::json;

namespace {

// The table follows the order of the Audio enum, so a new sound must be added at the same place in
// both. A value outside the table gives "?" instead of reading past its end.
const char* AudioName(Audio a) {
    static const char* names[] = {"Click",     "Crop", "Harvest", "Seccess", "Select",
                                  "StartGame", "Fail", "LevelUp", "Magic",   "Tap"};
    const auto i = static_cast<std::size_t>(a);
    return i < std::size(names) ? names[i] : "?";
}

// The destroyed check comes first, so the hierarchy is not asked about an object already marked as
// gone.
bool Visible(const eng::SceneObject& o) {
    return !o.IsDestroyed() && o.ActiveInHierarchy();
}

}  // namespace

// The path "-" reads commands from standard input. A file that cannot be opened ends the run with
// kScriptError before any command is executed.
int Harness::RunFile(const std::string& path) {
    if (path == "-")
        return Run(std::cin);
    std::ifstream in(path);
    if (!in) {
        std::cerr << "farmhold: cannot read script " << path << "\n";
        return GameApp::kScriptError;
    }
    return Run(in);
}

// Ends in one of four ways. A quit command or a quit by the game returns at once, a bad command
// returns kScriptError, and a closed window or the end of the input falls through to the final
// flush. The error path skips that flush.
int Harness::Run(std::istream& in) {
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counted before blank and comment lines are skipped, so the number in an error message
        // matches the line in the script file.
        ++number;
        std::istringstream text(line);
        std::vector<std::string> words;
        for (std::string s; text >> s;) {
            // A comment starts at a word that begins with #, so "wait 1 # pause" leaves two words
            // while "a#b" stays a single argument.
            if (s[0] == '#')
                break;
            words.push_back(s);
        }
        if (words.empty())
            continue;
        try {
            if (!Execute(words))
                return GameApp::kOk;
        } catch (const ScriptError& e) {
            std::cerr << "script line " << number << ": " << e.message << "\n";
            return GameApp::kScriptError;
        }
        if (app_.WindowClosed())
            break;
        // The game quit itself (the exit sequence, which wrote the save): the script ends there.
        if (app_.Engine().QuitRequested())
            return GameApp::kOk;
    }
    app_.Store().Flush();
    return GameApp::kOk;
}

// Runs at least one frame, even for zero or a negative count, so input queued beforehand gets a
// frame to be handled in. It stops early once the game has asked to quit.
void Harness::Frames(int count) {
    for (int i = 0; i < std::max(1, count) && !app_.Engine().QuitRequested(); ++i) app_.Frame();
}

void Harness::Seconds(double seconds) {
    // Rounds to the nearest frame. The float 1/60 is slightly too large, so 0.5 seconds divides to
    // just under 30 and truncation would give 29 frames. A wait of 0.005 rounds to 0, which Frames
    // raises to 1.
    Frames(static_cast<int>(std::lround(seconds / GameApp::kFrameSeconds)));
}

float Harness::Number(const std::vector<std::string>& words, std::size_t at) {
    if (at >= words.size())
        throw ScriptError{"'" + words[0] + "' needs more arguments"};
    try {
        std::size_t used = 0;
        const float v = std::stof(words[at], &used);
        // Parsing stops at the first character that does not fit, so "12abc" yields 12 with 2
        // characters used out of 5 and is refused, as are "inf" and "nan". The exception thrown
        // here is caught just below and, like an out-of-range value, becomes a ScriptError.
        if (used != words[at].size() || !std::isfinite(v))
            throw std::invalid_argument("");
        return v;
    } catch (const std::exception&) {
        throw ScriptError{"'" + words[at] + "' is not a number"};
    }
}

// A trailing px marks the command's points as screen pixels; otherwise they are world points.
bool Harness::Pixels(const std::vector<std::string>& words) const {
    return !words.empty() && words.back() == "px";
}

// World points become pixels once, when the command starts.
eng::Vec2 Harness::Point(const std::vector<std::string>& words, std::size_t at) {
    const eng::Vec2 p{Number(words, at), Number(words, at + 1)};
    if (Pixels(words))
        return p;
    // With no main camera there is nothing to convert with, and the numbers are used as they
    // stand.
    const eng::Camera* cam = app_.Engine().MainCamera();
    return cam ? cam->WorldToScreen(p) : p;
}

// Presses the button through the input queue with finger 0 and does not call its handler, so the
// press takes the same route as a player's tap. ButtonLookup reports a missing button through an
// empty pointer and an error text.
void Harness::PressButton(const std::string& qualified, const std::string& arg) {
    const ButtonLookup::Result found = ButtonLookup::Find(app_.Engine(), qualified, arg);
    if (!found.button)
        throw ScriptError{found.error};
    const eng::SceneObject& o = *found.button;
    // The centre is read once, before the press, so down and up land on the same pixel even if the
    // button moves in between. An object without a UIRect falls back to a default point.
    const eng::Vec2 c =
        o.GetComponent<eng::UIRect>() ? o.GetComponent<eng::UIRect>()->ScreenRect().Center() : eng::Vec2{};
    auto& input = app_.Engine().GetInput();
    input.QueueFingerDown(0, c);
    Frames(1);
    input.QueueFingerUp(0, c);
    Frames(1);
}

// Returns false for quit and true for other commands that complete; bad arguments throw
// ScriptError. The branches that return true run at least one frame, so each command's effect has
// begun to play out before the next line is read.
bool Harness::Execute(const std::vector<std::string>& words) {
    auto& input = app_.Engine().GetInput();
    const std::string& cmd = words[0];
    // The px marker is not counted as an argument: "tap 3 4 px" has four words and "tap 3 4" has
    // three, yet both give 2.
    const std::size_t argc = words.size() - 1 - (Pixels(words) ? 1 : 0);
    auto need = [&](std::size_t n) {
        if (argc != n)
            throw ScriptError{"'" + cmd + "' takes " + std::to_string(n) + " arguments"};
    };
    if (cmd == "wait") {
        need(1);
        const float s = Number(words, 1);
        // A negative duration is refused here because Frames would quietly turn it into one frame.
        // A wait of 0 is accepted and still runs one.
        if (s < 0)
            throw ScriptError{"wait needs a duration of 0 or more"};
        Seconds(s);
    } else if (cmd == "frames") {
        need(1);
        Frames(static_cast<int>(Number(words, 1)));
    } else if (cmd == "press" || cmd == "move" || cmd == "release") {
        need(2);
        // The point is worked out before anything is queued, so a bad number ends the script
        // without leaving half a gesture behind. After press, finger 0 stays down until a later
        // release, which lets a script run other commands in between.
        const eng::Vec2 p = Point(words, 1);
        if (cmd == "press")
            input.QueueFingerDown(0, p);
        else if (cmd == "move")
            input.QueueFingerMove(0, p);
        else
            input.QueueFingerUp(0, p);
        Frames(1);
    } else if (cmd == "tap") {
        need(2);
        const eng::Vec2 p = Point(words, 1);
        input.QueueFingerDown(0, p);
        // Down and up go into separate frames, so the game sees the finger held for a frame before
        // it lifts.
        Frames(1);
        input.QueueFingerUp(0, p);
        Frames(1);
    } else if (cmd == "hold") {
        need(3);
        const eng::Vec2 p = Point(words, 1);
        input.QueueFingerDown(0, p);
        Seconds(Number(words, 3));
        input.QueueFingerUp(0, p);
        Frames(1);
    } else if (cmd == "drag") {
        need(5);
        // Both ends become pixels before the first event, so a camera that scrolls during the drag
        // does not bend the path.
        const eng::Vec2 a = Point(words, 1);
        const eng::Vec2 b = Point(words, 3);
        // Half a second gives 30 steps. At least one step is kept, so a zero duration still moves
        // the finger and the division below has a divisor.
        const int steps =
            std::max(1, static_cast<int>(std::lround(Number(words, 5) / GameApp::kFrameSeconds)));
        input.QueueFingerDown(0, a);
        Frames(1);
        // Counting from 1 to steps makes the last move land exactly on the end point, where the
        // finger is then lifted. With the down and up frames, a drag of 30 steps takes 32 frames.
        for (int i = 1; i <= steps; ++i) {
            input.QueueFingerMove(0,
                                  eng::Vec2::Lerp(a, b, static_cast<float>(i) / static_cast<float>(steps)));
            Frames(1);
        }
        input.QueueFingerUp(0, b);
        Frames(1);
    } else if (cmd == "touch") {
        need(4);
        // The finger number lets a script hold several fingers at once, as in a pinch. Each touch
        // command costs a frame, so two fingers go down one frame apart.
        const int finger = static_cast<int>(Number(words, 1));
        const eng::Vec2 p = Point(words, 3);
        if (words[2] == "down")
            input.QueueFingerDown(finger, p);
        else if (words[2] == "move")
            input.QueueFingerMove(finger, p);
        else if (words[2] == "up")
            input.QueueFingerUp(finger, p);
        else
            throw ScriptError{"touch expects down, move or up"};
        Frames(1);
    } else if (cmd == "wheel") {
        if (argc != 1 && argc != 3)
            throw ScriptError{"wheel takes STEPS [X Y]"};
        // The pointer is moved before the scroll is queued, so the scroll applies at X Y. Without
        // a position the pointer stays where it was.
        if (argc == 3)
            input.QueueMouseMove(Point(words, 2));
        input.QueueScroll(Number(words, 1));
        Frames(1);
    } else if (cmd == "key") {
        need(1);
        static const std::pair<const char*, eng::Key> keys[] = {
            {"back", eng::Key::Back}, {"left", eng::Key::Left}, {"right", eng::Key::Right},
            {"up", eng::Key::Up},     {"down", eng::Key::Down}, {"f11", eng::Key::Fullscreen}};
        const auto* k = std::find_if(std::begin(keys), std::end(keys),
                                     [&](const auto& p) { return words[1] == p.first; });
        if (k == std::end(keys))
            throw ScriptError{"unknown key '" + words[1] + "'"};
        // Press and release are a frame apart, so the key reads as held for one frame.
        input.QueueKey(k->second, true);
        Frames(1);
        input.QueueKey(k->second, false);
        Frames(1);
    } else if (cmd == "button") {
        if (argc != 1 && argc != 2)
            throw ScriptError{"button takes NAME [ARG]"};
        PressButton(words[1], argc == 2 ? words[2] : "");
    } else if (cmd == "reward") {
        need(4);
        const int coins = static_cast<int>(Number(words, 1));
        const int exp = static_cast<int>(Number(words, 2));
        // Read with Number and not Point: the reward takes a world position directly, with z set
        // to 0.
        const eng::Vec2 at{Number(words, 3), Number(words, 4)};
        if (ManagerTool::ins)
            ManagerTool::ins->RegisterExperienceCoin(coins, exp, {at.x, at.y, 0.f});
        Frames(1);
    } else if (cmd == "advert") {
        need(1);
        auto& ads = app_.Ads();
        if (words[1] == "loaded" || words[1] == "failed") {
            // Both words settle the pending loads, as success or as failure. Earning and closing
            // are separate commands, so a script can close a video without having earned its
            // reward.
            ads.ResolveLoads(words[1] == "loaded");
        } else if (words[1] == "earn") {
            if (!ads.EarnShown())
                throw ScriptError{"advert earn: no video is being shown"};
        } else if (words[1] == "close") {
            if (!ads.CloseShown())
                throw ScriptError{"advert close: nothing is being shown"};
        } else {
            throw ScriptError{"advert expects loaded, failed, earn or close"};
        }
        Frames(1);
    } else if (cmd == "purchase") {
        auto& purchases = app_.Purchases();
        if (argc >= 2 && argc <= 3 && words[1] == "complete") {
            // The product comes from the script if given, else from the last one recorded by the
            // service, else from the shop's first product.
            std::string product = argc == 3 ? words[3] : purchases.LastProduct();
            if (product.empty() && IAPManager::Instance)
                product = IAPManager::Instance->FirstProduct();
            purchases.Complete(words[2], product);
        } else if (argc == 1 && words[1] == "cancel") {
            if (!purchases.Cancel())
                throw ScriptError{"purchase cancel: no checkout is open"};
        } else {
            throw ScriptError{"purchase takes complete TRANSACTION [PRODUCT] or cancel"};
        }
        Frames(1);
    } else if (cmd == "screenshot") {
        need(1);
        // Runs a frame before the capture, so the picture includes what the previous commands
        // changed.
        Frames(1);
        if (!app_.Screenshot(words[1]))
            throw ScriptError{"cannot write screenshot " + words[1]};
    } else if (cmd == "quit") {
        app_.Store().Flush();
        return false;
    } else if (cmd == "abort") {
        // As a kill would: nothing of the current frame is committed, no destructor runs.
        std::cout.flush();
        // _exit does not flush the C++ streams either, so output still in the buffer would be lost
        // without the flush above.
        _exit(0);
    } else if (cmd == "dump") {
        if (argc > 2)
            throw ScriptError{"dump takes [SECTION [ARG]]"};
        // The state is printed before the frame below runs, so it shows what the previous command
        // left behind. Each dump is one line and endl flushes it, so a program reading the output
        // through a pipe gets it at once.
        std::cout << Dump(argc >= 1 ? words[1] : "", argc == 2 ? words[2] : "").dump() << std::endl;
        Frames(1);
    } else {
        throw ScriptError{"unknown command '" + cmd + "'"};
    }
    return true;
}

// A name without a branch of its own is looked up among the keys of the summary, so "dump coins"
// prints just that key with its value.
json Harness::Dump(const std::string& section, const std::string& arg) {
    if (section.empty())
        return DumpSummary();
    if (section == "ui")
        return DumpUi();
    if (section == "store")
        return DumpStore(arg);
    if (section == "frames")
        return {{"frames", app_.Frames().Take()}};
    if (section == "cells") {
        json cells = json::array();
        if (MapGrid::ins)
            for (const auto& c : MapGrid::ins->AllCenters()) cells.push_back({c.x, c.y});
        return {{"cells", cells}};
    }
    // The whole summary is built even for one key, so TakePlayed and TakeRequests are called
    // whichever key was asked for. Keys such as camera, foods or popups exist when their source
    // does; without it the same name is reported as unknown.
    json all = DumpSummary();
    if (!all.contains(section))
        throw ScriptError{"unknown dump section '" + section + "'"};
    return {{section, all[section]}};
}

json Harness::DumpSummary() {
    auto& store = app_.Store();
    auto& engine = app_.Engine();
    json j;
    j["scene"] = engine.SceneName();
    const auto loading = engine.FindAll<Loading>();
    // Null means there is no Loading component in the scene, which differs from a progress of 0.
    j["loading"] = loading.empty() ? json(nullptr) : json(loading.front()->Percent());
    // Progress values are read from the save store and not from the managers' fields, so they show
    // what the store holds.
    j["coins"] = store.GetInt(SaveKeys::Coin());
    j["experience"] = store.GetInt(SaveKeys::Experience());
    j["level"] = store.GetInt(SaveKeys::Level());
    j["target"] = store.GetInt(SaveKeys::MaxExpereinceLevel());
    j["houseStage"] = store.GetInt(SaveKeys::LevelHouse());
    if (const eng::Camera* cam = engine.MainCamera()) {
        const eng::Vec3 p = cam->Object().Position();
        j["camera"] = {
            {"x", p.x},
            {"y", p.y},
            {"size", cam->orthographicSize},
            {"lock", MainCamera::instance ? MainCamera::instance->camLock : false},
            {"holders", MainCamera::instance ? MainCamera::instance->Holders() : std::vector<std::string>{}}};
    }
    j["mode"] = ManagerShop::ins ? json(ModeNumber(ManagerShop::ins->status)) : json(nullptr);
    if (ManagerShop::ins) {
        const ManagerShop& shop = *ManagerShop::ins;
        const InforBuy& b = shop.inforBuy;
        j["buildItem"] = {
            {"kind", b.idKind}, {"id", b.idIdentification}, {"coin", b.coin}, {"timeBuild", b.timeBuild}};
        json previews = json::array();
        for (const Review* r : shop.Previews()) {
            const eng::Vec3 p = r->Object().Position();
            previews.push_back({{"status", r->status},
                                {"x", p.x},
                                {"y", p.y},
                                {"overlap", r->overlap()},
                                {"fill", r->BuildFill()},
                                {"kind", r->item.idKind},
                                {"id", r->item.idIdentification}});
        }
        j["previews"] = previews;
        j["hint"] = shop.GuideActive();
        // Stays null unless a banner has text. Empty banners are passed over, so they do not
        // overwrite one that is showing; undo, grid and guide below are filled in the same way.
        json banner = nullptr;
        for (const auto* shown : engine.FindAll<ClearingBanner>())
            if (!shown->Shown().empty())
                banner = shown->Shown();
        j["banner"] = banner;
        json undo = nullptr;
        for (const auto* offer : engine.FindAll<ClearingUndo>())
            if (const RemovedObject* removed = offer->Offered())
                undo = {{"family", removed->family},
                        {"kind", removed->kind},
                        {"serial", removed->serial},
                        {"seconds", offer->SecondsLeft()}};
        j["undo"] = undo;
        json grid = nullptr;
        for (const auto* g : engine.FindAll<PlacementGrid>())
            if (!g->free.empty() || !g->blocked.empty()) {
                auto points = [](const std::vector<eng::Vec2>& v) {
                    json a = json::array();
                    for (const auto& p : v) a.push_back({p.x, p.y});
                    return a;
                };
                // The outlined cells are given as a count, while free and blocked cells are listed
                // point by point.
                grid = {{"outlined", g->outlined.size()},
                        {"free", points(g->free)},
                        {"blocked", points(g->blocked)}};
            }
        j["grid"] = grid;
        json guide = nullptr;
        for (const auto* steps : engine.FindAll<FirstSteps>())
            if (steps->Current() != FirstSteps::Done)
                guide = steps->Current();
        j["guide"] = guide;
    }
    // Reports the NotificationBelow panel. Its text can outlive its display, so the panel must be
    // visible for the text to count.
    json note = nullptr;
    if (Notification::ins && Notification::ins->NotificationBelow &&
        Visible(*Notification::ins->NotificationBelow) && Notification::ins->Belowtext)
        note = Notification::ins->Belowtext->text;
    j["notification"] = note;
    json sounds = json::array();
    if (ManagerAudio::ins)
        for (Audio a : ManagerAudio::ins->TakePlayed()) sounds.push_back(AudioName(a));
    j["sounds"] = sounds;
    const plat::AdService& ads = app_.Ads();
    // HasKey keeps a value that was not saved, shown as null, apart from a stored 0 or empty text.
    j["adverts"] = {
        {"requests", AdmobManager::Instance ? AdmobManager::Instance->TakeRequests() : 0},
        {"interstitial", plat::AdService::StateName(ads.InterstitialState())},
        {"video", plat::AdService::StateName(ads.RewardedState())},
        {"totalWatchDay", store.HasKey(SaveKeys::TotalWatchDay())
                              ? json(store.GetInt(SaveKeys::TotalWatchDay()))
                              : json(nullptr)},
        {"DateFull",
         store.HasKey(SaveKeys::DateFull()) ? json(store.GetString(SaveKeys::DateFull())) : json(nullptr)}};
    json dialogs = json::array();
    for (auto* canvas : engine.FindAll<eng::Canvas>()) {
        const eng::SceneObject& o = canvas->Object();
        // Modal canvases stay in the scene while closed, as LevelUp does, so visibility decides
        // which ones are listed.
        if (!canvas->modal || !Visible(o))
            continue;
        json d = {{"name", o.Name()}};
        // The extra fields depend on the canvas name: renaming the LevelUp canvas in the scene
        // builder would drop entries from the dump without an error.
        if (o.Name() == "LevelUp" && ManagerEXP::ins)
            d["entries"] = ManagerEXP::ins->numberItemUnlock;
        if (o.Name() == "Comfirm" && ManagerWild::ins && ManagerWild::ins->CoinBuyPlotText)
            d["price"] = ManagerWild::ins->CoinBuyPlotText->text;
        if (o.Name() == "Note" && ManagerWild::ins && ManagerWild::ins->InformationNoteText)
            d["text"] = ManagerWild::ins->InformationNoteText->text;
        dialogs.push_back(d);
    }
    j["dialogs"] = dialogs;
    DumpLand(j);
    json unacknowledged = json::array();
    for (const auto& p : app_.Purchases().Unacknowledged())
        unacknowledged.push_back({{"transaction", p.transactionId}, {"product", p.productId}});
    j["purchases"] = {
        {"unacknowledged", unacknowledged},
        {"credited", IAPManager::Instance ? json(IAPManager::Instance->Credited()) : json(nullptr)}};
    j["flights"] = static_cast<int>(engine.FindAll<ExperienceCoin>().size());
    json clouds = json::array();
    for (auto* c : engine.FindAll<Cloud>()) {
        const auto* sr = c->GetComponent<eng::SpriteRenderer>();
        const eng::Vec3 p = c->Object().Position();
        clouds.push_back({{"x", p.x}, {"y", p.y}, {"opacity", sr ? sr->color.a : 1.f}});
    }
    j["clouds"] = clouds;
    json objects = json::array();
    // Writes the fields shared by everything placed on the map, so each loop below adds just its
    // own. The returned pointer refers to the newest element of the array and may dangle after the
    // next push, so a caller must finish with it before placing another object.
    auto placed = [&objects](const char* family, int kind, int serial, int status, const MoveMechanism& move,
                             const eng::SceneObject& o) {
        const eng::Vec3 p = o.Position();
        const eng::Color c = move.CurrentColor();
        objects.push_back({{"family", family},
                           {"kind", kind},
                           {"serial", serial},
                           {"status", status},
                           {"x", p.x},
                           {"y", p.y},
                           {"color", {c.r, c.g, c.b, c.a}},
                           {"layer", move.CurrentLayer()},
                           {"order", move.CurrentOrder()},
                           {"moving", move.dragging},
                           {"overlap", move.overlap}});
        return &objects.back();
    };
    for (auto* f : engine.FindAll<Field>()) {
        json* e = placed(ProductTable::Row(kKindField)->dumpFamily, f->idField, f->idSeri, f->status, f->move,
                         f->Object());
        (*e)["timeLeft"] = f->timeLive;
        (*e)["totalTime"] = f->totalTime;
        (*e)["image"] = f->CropImage();
    }
    for (auto* t : engine.FindAll<Tree>()) {
        json* e = placed(ProductTable::Row(kKindTree)->dumpFamily, t->idTree, t->idSeri, t->status, t->move,
                         t->Object());
        (*e)["timeLeft"] = t->timeLive;
        (*e)["totalTime"] = t->totalTime;
        (*e)["image"] = t->StageImage();
    }
    for (auto* d : engine.FindAll<Decorate>()) {
        json* e = placed(ProductTable::Row(kKindDecoration)->dumpFamily, d->idDCR, d->idSeri, d->status,
                         d->move, d->Object());
        (*e)["mirrored"] = d->rotation;
    }
    // A pen is reported at the position of its Root, not of the object that carries the Breed
    // component.
    for (auto* b : engine.FindAll<Breed>()) {
        json* e = placed(ProductTable::Row(kKindPen)->dumpFamily, b->idBreed, b->idSeri, b->status, b->move,
                         b->Root());
        (*e)["animals"] = b->numberAnimal;
        (*e)["places"] = b->Places();
    }
    for (auto* a : engine.FindAll<Animal>()) {
        // Hidden animals are left out. The rest get an entry of their own shape, without the move
        // fields, and carry penKind and penSerial to tie them to a pen.
        if (!Visible(a->Object()))
            continue;
        const eng::Vec3 p = a->Object().Position();
        objects.push_back({{"family", "animal"},
                           {"penKind", a->idBreed},
                           {"penSerial", a->idSeriBreads},
                           {"place", a->idSeri},
                           {"status", a->status},
                           {"animation", a->AnimationName()},
                           {"timeLeft", a->timeLive},
                           {"totalTime", a->totalTime},
                           {"x", p.x},
                           {"y", p.y}});
    }
    j["objects"] = objects;
    if (ManagerFoods::ins)
        j["foods"] = ManagerFoods::ins->numberFoodNow;
    if (ManagerTool::ins) {
        const ManagerTool& tool = *ManagerTool::ins;
        json popups = json::array();
        for (auto* popup : tool.OpenTools()) {
            json icons = json::array();
            // OpenToolIcons gives one flat list for the open popups, so icons are assigned to a
            // popup by comparing names.
            for (const auto& icon : tool.OpenToolIcons())
                if (icon.popup == popup->Name()) {
                    icons.push_back({{"tool", icon.tool},
                                     {"id", icon.id},
                                     {"x", icon.position.x},
                                     {"y", icon.position.y},
                                     {"locked", icon.locked}});
                    // A seed's id is written a second time as idSeed, so a reader can find seeds
                    // by that key alone.
                    if (icon.tool == "seed")
                        icons.back()["idSeed"] = icon.id;
                }
            popups.push_back({{"name", popup->Name()}, {"icons", icons}});
        }
        j["popups"] = popups;
        const DetailClock& c = tool.detailClock;
        j["clock"] = c.CheckShow
                         ? json{{"stype", c.Stype}, {"product", c.Product},     {"idProduct", c.IdProduct},
                                {"id", c.IdShow},   {"text", tool.ClockText()}, {"fill", tool.ClockFill()}}
                         : json(nullptr);
        const eng::Vec3 at = tool.TimeMovePosition();
        j["indicator"] = tool.TimeMoveActive() ? json{{"x", at.x}, {"y", at.y}, {"fill", tool.TimeMoveFill()}}
                                               : json(nullptr);
    }
    return j;
}

// Adds plots, wild and scenery to the given summary. Without a land manager the first two stay
// empty arrays, while scenery is still collected from the scene.
void Harness::DumpLand(json& j) {
    auto& engine = app_.Engine();
    json plots = json::array();
    json wild = json::array();
    if (const ManagerWild* land = ManagerWild::ins.get()) {
        std::map<int, const Plot*> covers;
        // Indexes the covers by plot number so each plot finds its own without another search. If
        // two share a number, the later one wins.
        for (const Plot* p : engine.FindAll<Plot>()) covers[p->idPlot] = p;
        for (int i = 0; i < land->PlotCount(); ++i) {
            const auto k = static_cast<std::size_t>(i);
            const auto cover = covers.find(i);
            // A plot whose cover is missing or hidden still gets a row, with cover and blocks
            // false. blocks also needs an enabled foot, so a standing cover may not block.
            const bool standing = cover != covers.end() && Visible(cover->second->Object());
            // StatusPlot may be shorter than the plot count and then reads as 0. PurchasePlot,
            // LevelUnlock and PlotCentre are indexed without a check, so they must hold at least
            // PlotCount entries.
            plots.push_back({{"index", i},
                             {"state", k < land->StatusPlot.size() ? land->StatusPlot[k] : 0},
                             {"price", land->PurchasePlot[k]},
                             {"unlockLevel", land->LevelUnlock[k]},
                             {"cover", standing},
                             {"blocks", standing && cover->second->foot && cover->second->foot->enabled},
                             {"x", land->PlotCentre[k].x},
                             {"y", land->PlotCentre[k].y}});
        }
        std::map<int, const ForsestTree*> trees;
        for (const ForsestTree* t : engine.FindAll<ForsestTree>()) trees[t->idWild] = t;
        for (std::size_t i = 0; i < land->WildPosition.size(); ++i) {
            const int id = static_cast<int>(i);
            const auto tree = trees.find(id);
            // The status comes from the store and shown from the scene, so a position whose tree
            // is gone keeps its row and its saved status.
            wild.push_back({{"index", id},
                            {"status", app_.Store().GetInt(SaveKeys::StatusWild(id))},
                            {"shown", tree != trees.end() && Visible(tree->second->Object())},
                            {"x", land->WildPosition[i].x},
                            {"y", land->WildPosition[i].y}});
        }
    }
    j["plots"] = plots;
    j["wild"] = wild;
    json scenery = json::array();
    for (const Change* c : engine.FindAll<Change>()) {
        const eng::Vec3 p = c->Object().Position();
        // The index is the array's size before the push, so it counts 0, 1, 2 in the order the
        // search returns the objects.
        scenery.push_back(
            {{"index", static_cast<int>(scenery.size())}, {"variant", c->dem}, {"x", p.x}, {"y", p.y}});
    }
    j["scenery"] = scenery;
}

json Harness::DumpUi() {
    json list = json::array();
    for (auto* rect : app_.Engine().FindAll<eng::UIRect>()) {
        const eng::SceneObject& o = rect->Object();
        if (!Visible(o))
            continue;
        const auto* text = o.GetComponent<eng::UIText>();
        const auto* image = o.GetComponent<eng::UIImage>();
        const auto* button = o.GetComponent<eng::UIButton>();
        // Bare layout rects, such as the view around a list, have nothing to read or press and are
        // skipped.
        if (!text && !image && !button)
            continue;
        const eng::RectF r = rect->ScreenRect();
        json e = {{"name", o.Name()}, {"rect", {r.x, r.y, r.w, r.h}}};
        if (text)
            e["text"] = text->text;
        if (image) {
            e["sprite"] = image->sprite;
            // Written just for images that let presses through, so a missing raycast key means the
            // image takes them.
            if (!image->raycastTarget)
                e["raycast"] = false;
        }
        if (button)
            e["button"] = true;
        list.push_back(e);
    }
    return {{"ui", list}};
}

json Harness::DumpStore(const std::string& prefix) {
    auto& store = app_.Store();
    json values = json::object();
    for (const auto& key : store.Keys()) {
        // Keeps keys that start with the prefix: rfind at position 0 can match nowhere else. With
        // an empty prefix every key passes, which is what a plain "dump store" prints.
        if (key.rfind(prefix, 0) != 0)
            continue;
        // Each value is read by its stored type, so numbers stay numbers in the JSON. A type other
        // than int or float is read as a string.
        const std::string type = store.TypeOf(key);
        if (type == "int")
            values[key] = store.GetInt(key);
        else if (type == "float")
            values[key] = store.GetFloat(key);
        else
            values[key] = store.GetString(key);
    }
    return {{"store", values}};
}

}  // namespace farm
