/*
 * Checks that the sound switch is kept in the store across a restart, that it mutes by volume and
 * does not drop plays, and that one manager lives on through scene loads. The manager is reached
 * through its static pointer, read anew at each call, so the tests can go on using it after
 * Restart.
 */
#include <gtest/gtest.h>

#include "core/SaveKeys.h"
#include "shell/ManagerAudio.h"
#include "support/FarmFixture.h"

namespace farm {
namespace {

class ManagerAudioTest : public test::FarmFixture {
  protected:
    ManagerAudio& audio() { return *ManagerAudio::ins; }
    // The switch has to reach the music and every effect source; one left out would still be
    // heard.
    void ExpectVolumes(float v) {
        EXPECT_FLOAT_EQ(audio().Music->Volume(), v);
        for (auto& s : audio().Sound) EXPECT_FLOAT_EQ(s->Volume(), v);
    }
};

TEST_F(ManagerAudioTest, SwitchIsSavedAndRestored) {
    EXPECT_EQ(store().GetInt(SaveKeys::StatusAudio()), 0);
    EXPECT_EQ(audio().Sound.size(), 10u);
    EXPECT_FALSE(audio().CheckAudio());
    audio().ChangeAudio();
    EXPECT_EQ(store().GetInt(SaveKeys::StatusAudio()), 1);
    ExpectVolumes(0.f);
    audio().PlayAudio(Audio::Harvest);  // still plays, silently
    EXPECT_EQ(audio().Sound[static_cast<int>(Audio::Harvest)]->PlayCount(), 1);
    Restart();
    EXPECT_TRUE(audio().CheckAudio());
    ExpectVolumes(0.f);
    audio().ChangeAudio();
    ExpectVolumes(1.f);
}

TEST_F(ManagerAudioTest, OnlyAStoredOneMeansSilent) {
    // Neither 0 nor 1: a test for non-zero would take this as silent, while the manager must
    // compare with 1.
    store().SetInt(SaveKeys::StatusAudio(), 2);
    Restart();
    EXPECT_FALSE(audio().CheckAudio());
}

// Regression: without a harness nobody takes the played list, which grew with every sound of a session.
TEST_F(ManagerAudioTest, PlayedListKeepsOnlyTheLatest) {
    // Empties the list first, so the sounds of the start do not count.
    audio().TakePlayed();
    for (std::size_t i = 0; i < 3 * ManagerAudio::kKeptPlayed; ++i) audio().PlayAudio(Audio::Click);
    // One play past three times the limit. The size must stay at the limit with this sound last,
    // which shows that the oldest entries are the ones dropped.
    audio().PlayAudio(Audio::Tap);
    const auto played = audio().TakePlayed();
    EXPECT_EQ(played.size(), ManagerAudio::kKeptPlayed);
    EXPECT_EQ(played.back(), Audio::Tap);
}

TEST_F(ManagerAudioTest, SurvivesSceneLoadsAsOneInstance) {
    // Compared by address after the load: an equal copy built by the new scene would not pass.
    eng::SceneObject* kept = &audio().Object();
    engine->LoadScene("Game");
    Frames(1);
    EXPECT_EQ(&audio().Object(), kept);
    EXPECT_EQ(engine->FindAll<ManagerAudio>().size(), 1u);
}

}  // namespace
}  // namespace farm
