#include "platform/WalSyncer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <future>
#include <memory>
#include <string>
#include <vector>

using plat::WalSyncer;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

constexpr int kSecond = WalSyncer::kSyncFrames;

// The sync thread runs a stand-in whose result the test sets; each step waits for the sync it asked for,
// so the counts do not depend on how fast the thread runs.
class WalSyncerTest : public ::testing::Test {
  protected:
    WalSyncerTest()
        : syncer_([this] {
              ++syncs_;
              return result_.load();
          }) {
        syncer_.onReport = [this](const std::string& line) { reports_.push_back(line); };
    }

    // `frames` frames, each committing when `commit` says so.
    void Frames(int frames, bool commit) {
        for (int i = 0; i < frames; ++i) {
            if (commit)
                syncer_.Committed();
            syncer_.Frame();
            syncer_.WaitForSync();
        }
    }

    std::atomic<int> syncs_{0};
    std::atomic<int> result_{0};
    std::vector<std::string> reports_;
    WalSyncer syncer_;
};

TEST_F(WalSyncerTest, ACommitIsSyncedAtOnceAfterAQuietSpellThenOnceASecondAndNothingUnchangedIs) {
    Frames(5 * kSecond, false);
    EXPECT_EQ(syncer_.SyncsRequested(), 0u) << "synced with no commit";

    Frames(1, true);
    EXPECT_EQ(syncer_.SyncsRequested(), 1u) << "the first commit after a quiet spell waits";
    Frames(kSecond - 1, true);
    EXPECT_EQ(syncer_.SyncsRequested(), 1u) << "synced more than once a second";
    Frames(1, true);
    EXPECT_EQ(syncer_.SyncsRequested(), 2u);

    // The last commit of a second is synced a second after the one before, with no commit since.
    Frames(10, true);
    Frames(kSecond - 11, false);
    EXPECT_EQ(syncer_.SyncsRequested(), 2u);
    Frames(1, false);
    EXPECT_EQ(syncer_.SyncsRequested(), 3u);
    Frames(5 * kSecond, false);
    EXPECT_EQ(syncer_.SyncsRequested(), 3u) << "synced with nothing committed since";
    EXPECT_EQ(syncs_.load(), 3);
    EXPECT_TRUE(reports_.empty());
}

TEST_F(WalSyncerTest, AFailingSyncIsReportedOnceAndTriedAgainEverySecondUntilItWorks) {
    result_ = EIO;
    Frames(1, true);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_THAT(reports_[0], HasSubstr("syncing the save to the disk failed"));
    EXPECT_THAT(reports_[0], HasSubstr(std::strerror(EIO)));

    // Tried again with no new commit: what the failed sync was to cover still waits.
    Frames(kSecond - 1, false);
    EXPECT_EQ(syncer_.SyncsRequested(), 1u);
    Frames(1, false);
    EXPECT_EQ(syncer_.SyncsRequested(), 2u);
    Frames(3 * kSecond, false);
    EXPECT_EQ(syncer_.SyncsRequested(), 5u);
    EXPECT_EQ(reports_.size(), 1u) << "a failure going on was reported again";

    result_ = 0;
    Frames(kSecond, false);
    EXPECT_EQ(syncer_.SyncsRequested(), 6u);
    ASSERT_EQ(reports_.size(), 2u);
    EXPECT_EQ(reports_[1], "syncing the save to the disk works again");
    Frames(5 * kSecond, false);
    EXPECT_EQ(syncer_.SyncsRequested(), 6u);
}

TEST_F(WalSyncerTest, SyncNowSyncsWhatWaitsBeforeItReturnsAndNothingElse) {
    syncer_.SyncNow();
    EXPECT_EQ(syncs_.load(), 0);

    // Within the second after a sync: SyncNow does not wait for it.
    Frames(1, true);
    syncer_.Committed();
    syncer_.SyncNow();
    EXPECT_EQ(syncs_.load(), 2);
    syncer_.SyncNow();
    EXPECT_EQ(syncs_.load(), 2);

    // A failing one reports and leaves the commits waiting for the try a second later.
    result_ = EIO;
    syncer_.Committed();
    syncer_.SyncNow();
    EXPECT_EQ(syncs_.load(), 3);
    EXPECT_EQ(reports_.size(), 1u);
    result_ = 0;
    Frames(kSecond, false);
    EXPECT_EQ(syncs_.load(), 4);
    EXPECT_THAT(reports_, ElementsAre(HasSubstr("failed"), HasSubstr("works again")));
}

// A sync still running when a second has passed puts the next off; frames never wait for it, and the
// syncer's end waits for it.
TEST(WalSyncer, ASlowSyncHoldsUpNoFrameAndTheNextWaitsForIt) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> syncs{0};
    auto syncer = std::make_unique<WalSyncer>([&] {
        if (++syncs == 1)
            released.wait();
        return 0;
    });
    syncer->Committed();
    syncer->Frame();
    for (int i = 0; i < 5 * kSecond; ++i) {
        syncer->Committed();
        syncer->Frame();
    }
    EXPECT_EQ(syncer->SyncsRequested(), 1u);
    release.set_value();
    syncer->WaitForSync();
    syncer->Frame();
    EXPECT_EQ(syncer->SyncsRequested(), 2u) << "the waiting commits were not synced once the disk was free";
    syncer.reset();
    EXPECT_EQ(syncs.load(), 2);
}

}  // namespace
