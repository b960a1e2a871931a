/*
 * Builds the loading screen and the home screen's sound button by hand from bare components, wires
 * up their references, and then checks what they show as time passes or the button is pressed.
 */
#include <gtest/gtest.h>

#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "shell/Home.h"
#include "shell/Loading.h"
#include "shell/ManagerAudio.h"
#include "support/FarmFixture.h"

namespace farm {
namespace {

class ShellPartsTest : public test::FarmFixture {};

// 1 s of loading: 100 equal steps, the bar and the text in step, then the home scene.
TEST_F(ShellPartsTest, LoadingCountsEvenlyAndOpensHomeWhenDone) {
    // An empty scene is enough, since only the name of the scene that opens is checked.
    engine->RegisterScene(Loading::kNextScene, [](eng::Engine&) {});
    eng::SceneObject* o = engine->NewObject("Loading");
    auto* text = o->AddComponent<eng::UIText>();
    auto* bar = o->AddComponent<eng::UIImage>();
    auto* loading = o->AddComponent<Loading>();
    loading->loadingTime = 1.f;
    loading->loadingText = text->RefTo(text);
    loading->contentImage = bar->RefTo(bar);
    Frames(1);
    EXPECT_EQ(text->text, "1%");
    Seconds(0.5);
    // One second over 100 steps is 10 ms a step: 1 after the first frame plus 50 for half a second
    // gives 51, with one step of slack for frame rounding.
    EXPECT_NEAR(loading->Percent(), 51, 1);
    EXPECT_FLOAT_EQ(bar->fillAmount, static_cast<float>(loading->Percent()) / 100.f);
    // About 0.95 seconds in, the old scene must still be open; the next 0.1 carries it past the
    // full second.
    Seconds(0.45);
    EXPECT_EQ(engine->SceneName(), "Game");
    Seconds(0.1);
    EXPECT_EQ(engine->SceneName(), Loading::kNextScene);
}

TEST_F(ShellPartsTest, TheSoundSwitchShowsTheStateItTurnsTo) {
    eng::SceneObject* o = engine->NewObject("Home");
    auto* face = o->AddComponent<eng::UIImage>();
    auto* home = o->AddComponent<Home>();
    home->ButtonAudioImage = face->RefTo(face);
    Frames(1);
    // The face follows the manager's state: TurnOnAudio while sound is on, TurnOffAudio while it
    // is silent.
    EXPECT_EQ(face->sprite, home->TurnOnAudio);
    home->ButtonAudio();
    EXPECT_TRUE(ManagerAudio::ins->blSilent);
    EXPECT_EQ(face->sprite, home->TurnOffAudio);
    home->ButtonAudio();
    EXPECT_FALSE(ManagerAudio::ins->blSilent);
    EXPECT_EQ(face->sprite, home->TurnOnAudio);
}

}  // namespace
}  // namespace farm
