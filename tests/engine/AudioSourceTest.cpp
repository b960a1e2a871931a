#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <vector>

#include "engine/AudioSource.h"
#include "engine/AudioSystem.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"

namespace eng {
namespace {

// The music is made on a worker thread while the game starts: a loop asked for before its clip is there
// starts once it is, and an effect asked for meanwhile is skipped rather than waited for.
TEST(AudioSource, ALoopWhoseClipIsStillBeingMadeStartsWhenItIsThere) {
    if (!AudioSystem::IsOpen() && !AudioSystem::Open())
        GTEST_SKIP() << "no audio device: " << AudioSystem::LastError();
    Engine engine;
    std::promise<std::vector<std::int16_t>> making;
    auto clip = std::make_shared<AudioClip>("music", making.get_future());
    SceneObject* o = engine.NewObject("audio");
    auto* music = o->AddComponent<AudioSource>();
    music->clip = clip;
    music->loop = true;
    auto* effect = o->AddComponent<AudioSource>();
    effect->clip = clip;
    engine.Step(1.f / 60.f);

    music->Play();
    effect->Play();
    engine.Step(1.f / 60.f);
    EXPECT_FALSE(music->Playing());

    making.set_value(std::vector<std::int16_t>(2 * AudioSystem::kSampleRate, 0));
    engine.Step(1.f / 60.f);
    EXPECT_TRUE(music->Playing());
    EXPECT_FALSE(effect->Playing());
    music->Stop();
    AudioSystem::Close();
}

}  // namespace
}  // namespace eng
