#include <gtest/gtest.h>

#include <vector>

#include "app/AllocationCounter.h"
#include "core/SaveKeys.h"
#include "objects/Field.h"
#include "objects/ObjectsTestSupport.h"

namespace farm {
namespace {

// A small farm as a restart finds it: growing fields, each running its countdown, and decorations.
class PlainFrameTest : public test::ObjectsFixture {
  protected:
    void SetUp() override {
        ObjectsFixture::SetUp();
        for (int i = 0; i < 6; ++i) NewField(Cell(10 + i, 13));
        for (int i = 0; i < 3; ++i) NewDecorate(i, Cell(10 + i, 16));
        for (Field* f : engine->FindAll<Field>()) {
            store().SetInt(SaveKeys::StatusField(0, f->idSeri), 1);
            store().SetInt(SaveKeys::TimeLiveField(0, f->idSeri), 1000);
        }
        Restart();
        Seconds(3);
    }

    int SecondsLeft() {
        int sum = 0;
        for (Field* f : engine->FindAll<Field>()) sum += f->timeLive;
        return sum;
    }
};

// Every frame but those where the countdowns take their second (and save it) is a plain one.
TEST_F(PlainFrameTest, APlainFrameAllocatesNothing) {
    std::string allocating;
    int countdownFrames = 0;
    for (int frame = 0; frame < 180; ++frame) {
        const int left = SecondsLeft();
        const std::size_t before = farm::AllocationsOnThisThread();
        Frames(1);
        const std::size_t allocations = farm::AllocationsOnThisThread() - before;
        if (SecondsLeft() != left) {
            ++countdownFrames;
            continue;
        }
        if (allocations != 0)
            allocating += " frame " + std::to_string(frame) + ": " + std::to_string(allocations) + ";";
    }
    EXPECT_EQ(allocating, "");
    // Six restored fields, each taking its seconds on a frame of its own.
    EXPECT_EQ(countdownFrames, 18);
}

}  // namespace
}  // namespace farm
