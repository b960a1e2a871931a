/*
 * Checks the popups and indicators that ManagerTool opens: the growth clock, the seed, cage and
 * animal popups, and the hold-to-move indicator, along with the fill of ManagerTimeWait. The tests
 * call the manager directly, without touches. Popups it opens or is handed go into a list that
 * DisableTool closes and empties; the clock goes with them, while the hold-to-move indicator has
 * its own close call. Fills must lie between 0 and 1 whatever times come in.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/FarmFixture.h"
#include "tools/ManagerClock.h"
#include "tools/ManagerTimeWait.h"
#include "tools/ManagerTool.h"

namespace farm {
namespace {

class ToolPopupTest : public test::FarmFixture {
  protected:
    ManagerTool& tool() { return *ManagerTool::ins; }
};

TEST_F(ToolPopupTest, ClockFillsAndTextsByKindAndLanguage) {
    struct Case {
        int kind;  // 0 field, 1 tree, 2 animal
        int status;
        int timeLive;
        int totalTime;
        // The share already grown, (total - left) / total: 30 s left of 120 gives 90 / 120 = 0.75.
        // A total of 0 or less has no share and counts as full. The hungry row expects 0, though
        // 50 of 100 would give 0.5 by this rule.
        float fill;
        const char* en;
        const char* vi;
    };
    const Case cases[] = {
        {0, 0, 30, 120, 0.75f, "30 sec", "30 giây"},
        {0, 0, 0, 120, 1.f, "Harvest", "Thu Hoạch"},
        {0, 0, -5, 120, 1.f, "Harvest", "Thu Hoạch"},  // restored past ripeness: no fill over 1
        {0, 0, 200, 120, 0.f, "3 min 20 sec",
         "3 phút 20 giây"},                         // time left over the total: no negative fill
        {0, 0, 0, 0, 1.f, "Harvest", "Thu Hoạch"},  // no length: a full clock
        {0, 0, 10, 0, 1.f, "10 sec", "10 giây"},
        {0, 0, 10, -4, 1.f, "10 sec", "10 giây"},
        {1, 0, 90, 360, 0.75f, "1 min 30 sec", "1 phút 30 giây"},
        {1, 0, 0, 360, 1.f, "Harvest", "Thu Hoạch"},
        {2, 0, 50, 100, 0.f, "Hungry", "Đói"},
        {2, 1, 25, 100, 0.75f, "25 sec", "25 giây"},
        {2, 1, 0, 100, 1.f, "0 sec", "0 giây"},  // growing animal at 0: the time text, not "Harvest"
        {2, 1, 5, 0, 1.f, "5 sec", "5 giây"},
        {2, 2, 7, 100, 1.f, "Harvest", "Thu hoạch"},
    };
    for (bool vi : {false, true}) {
        device.SetVietnamese(vi);
        for (const Case& c : cases) {
            // RegisterShowClock numbers the kinds differently from this table: animal 2 becomes 1
            // and tree 1 becomes 2.
            tool().RegisterShowClock(c.kind == 2 ? 1 : c.kind == 1 ? 2 : 0, 0, 0, 1, "x", {0.f, 0.f});
            if (c.kind == 0)
                tool().ShowClockCrop(c.timeLive, c.totalTime);
            else if (c.kind == 1)
                tool().ShowClockTree(c.timeLive, c.totalTime);
            else
                tool().ShowClockBread(c.status, c.timeLive, c.totalTime);
            SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " status " << c.status << " left "
                                              << c.timeLive << " of " << c.totalTime << (vi ? " vi" : " en"));
            EXPECT_NEAR(tool().ClockFill(), c.fill, 1e-5);
            EXPECT_EQ(tool().ClockText(), vi ? c.vi : c.en);
        }
    }
    // An unknown animal status changes nothing.
    tool().ShowClockBread(2, 7, 100);
    // Status 9 must leave the text and fill of the call before. The language is still Vietnamese
    // from the last round of the loop.
    tool().ShowClockBread(9, 50, 100);
    EXPECT_EQ(tool().ClockText(), "Thu hoạch");
    EXPECT_FLOAT_EQ(tool().ClockFill(), 1.f);
}

TEST_F(ToolPopupTest, FillsStayInRangeForAnyValue) {
    // The extremes are here because total - left does not fit an int for pairs such as the largest
    // total and the smallest left.
    const int values[] = {std::numeric_limits<int>::min(), -100, -1, 0, 1, 50, 100,
                          std::numeric_limits<int>::max()};
    for (int left : values)
        for (int total : values) {
            const float f = ManagerTool::GrownFill(left, total);
            EXPECT_TRUE(std::isfinite(f) && f >= 0.f && f <= 1.f) << left << " of " << total;
        }
    auto* wait = engine->Instantiate("TimeWait")->GetComponent<ManagerTimeWait>();
    ASSERT_NE(wait, nullptr);
    // NaN compares false with any number, so it would fail both checks below if SetFill let it
    // through.
    for (float v : {-0.5f, 0.4f, 1.7f, std::numeric_limits<float>::quiet_NaN()}) {
        wait->SetFill(v);
        EXPECT_GE(wait->Fill(), 0.f);
        EXPECT_LE(wait->Fill(), 1.f);
    }
    // An in-range value has to come back unchanged, which a SetFill that always gave 0 would fail.
    wait->SetFill(0.4f);
    EXPECT_FLOAT_EQ(wait->Fill(), 0.4f);
}

TEST_F(ToolPopupTest, ClockFollowsTheLastObjectShown) {
    auto& d = tool().detailClock;
    tool().RegisterShowClock(0, 0, 0, 3, "Wheat", {1.f, -0.2f});
    EXPECT_TRUE(d.CheckShow && d.CheckStype[0]);
    EXPECT_TRUE(tool().Clock->ActiveSelf());
    EXPECT_EQ(tool().Clock->Position(), eng::Vec3(1.f, -0.2f, 0.f));
    tool().RegisterShowClock(1, 4, 2, 7, "Cow", {-2.f, 1.f});
    EXPECT_FALSE(d.CheckStype[0]);
    EXPECT_TRUE(d.CheckStype[1]);
    EXPECT_EQ(d.Product, 4);
    EXPECT_EQ(d.IdProduct, 2);
    EXPECT_EQ(d.IdShow, 7);
    EXPECT_EQ(tool().Clock->Position(), eng::Vec3(-2.f, 1.f, 0.f));
    tool().HideClock();
    EXPECT_FALSE(d.CheckShow);
    EXPECT_EQ(d.CheckStype, (std::array<bool, 4>{}));
    EXPECT_FALSE(tool().Clock->ActiveSelf());
}

TEST_F(ToolPopupTest, DisableToolClosesEveryRegisteredPopupAndTheClock) {
    tool().DisableTool();  // nothing open
    EXPECT_EQ(tool().numberToolPresent, 0);

    eng::SceneObject* a = engine->NewObject("PopupA");
    eng::SceneObject* b = engine->NewObject("PopupB");
    tool().OpenToolCrops({2.f, 1.f});
    // The popup opens 1.3 to the left of and 1.2 above the point given: 2 - 1.3 = 0.7 and 1 + 1.2
    // = 2.2.
    EXPECT_NEAR(tool().ToolCrop->Position().x, 0.7f, 1e-5);
    EXPECT_NEAR(tool().ToolCrop->Position().y, 2.2f, 1e-5);
    tool().RegisterPresentTool(a);
    tool().RegisterPresentTool(b);
    tool().RegisterPresentTool(a);  // listed twice
    tool().ShowToolCage(0, {1.f, 1.5f, 0.f});
    tool().ShowToolCage(9, {1.f, 1.f, 0.f});  // no pen kind 9: nothing to open
    tool().ShowToolAnimal(5, {1.f, 1.f, 0.f});
    // HideToolAnimal takes no argument, so idBreed names the popup to hide.
    tool().idBreed = 5;
    tool().HideToolAnimal();  // hidden, still listed
    tool().RegisterShowClock(2, 0, 1, 4, "Apple", {0.f, 0.f});
    tool().RegisterTimeMove({3.f, 3.f, 0.f});
    // The list holds the seed popup, a, b, a again, cage 0 and animal 5, which makes 6. OpenTools
    // leaves out the repeated a and the hidden animal popup, which makes 4.
    EXPECT_EQ(tool().numberToolPresent, 6);
    EXPECT_EQ(tool().OpenTools().size(), 4u);
    EXPECT_EQ(tool().toolCage[0]->Position(), eng::Vec3(1.f, 1.5f, 0.f));
    EXPECT_FALSE(tool().toolAnimal[5]->ActiveSelf());

    tool().DisableTool();
    EXPECT_EQ(tool().numberToolPresent, 0);
    EXPECT_FALSE(tool().ToolCrop->ActiveSelf());
    EXPECT_FALSE(tool().toolCage[0]->ActiveSelf());
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_FALSE(b->ActiveSelf());
    EXPECT_FALSE(tool().Clock->ActiveSelf());
    EXPECT_FALSE(tool().detailClock.CheckShow);
    EXPECT_TRUE(tool().OpenTools().empty());
    EXPECT_TRUE(tool().TimeMoveActive());  // the hold-to-move indicator is not a popup

    // A popup closed earlier and re-opened by hand is not closed by a later DisableTool.
    a->SetActive(true);
    tool().RegisterPresentTool(b);
    b->SetActive(true);
    tool().DisableTool();
    EXPECT_TRUE(a->ActiveSelf());
    EXPECT_FALSE(b->ActiveSelf());
}

TEST_F(ToolPopupTest, SeedPopupHidesAndReappearsAtItsScale) {
    tool().OpenToolCrops({0.f, 0.f});
    // An uneven scale other than 1 shows that the old scale is restored and not a fixed one.
    tool().ToolCrop->SetLocalScale({0.9f, 1.1f});
    tool().HideToolCrops();
    tool().HideToolCrops();  // a second hide keeps the real scale
    EXPECT_EQ(tool().ToolCrop->LocalScale(), eng::Vec2(0.f, 0.f));
    EXPECT_TRUE(tool().ToolCrop->ActiveSelf());
    tool().AppearToolCrops();
    EXPECT_EQ(tool().ToolCrop->LocalScale(), eng::Vec2(0.9f, 1.1f));
    const auto icons = tool().OpenToolIcons();
    ASSERT_EQ(icons.size(), 12u);
    EXPECT_EQ(icons[0].popup, "ToolCrop");
    EXPECT_EQ(icons[11].id, 11);
}

TEST_F(ToolPopupTest, HoldToMoveIndicatorFillsOverTheLongPress) {
    // Shown 0.1 s into the 0.65 s press: full exactly when the move starts.
    tool().RegisterTimeMove({1.f, 2.f, 0.f});
    EXPECT_EQ(tool().TimeMovePosition(), eng::Vec3(1.f, 2.f, 0.f));
    EXPECT_NEAR(tool().TimeMoveFill(), 0.1f / 0.65f, 1e-4);
    // 0.1 + 0.3 = 0.4 s of 0.65 is about 0.62; a further 0.25 s reaches 0.65 and fills it, and the
    // 0.2 s after that must not push it past 1.
    Seconds(0.3);
    EXPECT_NEAR(tool().TimeMoveFill(), 0.4f / 0.65f, 0.03f);
    Seconds(0.25);
    EXPECT_NEAR(tool().TimeMoveFill(), 1.f, 0.03f);
    Seconds(0.2);
    EXPECT_FLOAT_EQ(tool().TimeMoveFill(), 1.f);
    tool().CloseTimeMove();
    EXPECT_FALSE(tool().TimeMoveActive());
    tool().RegisterTimeMove({0.f, 0.f, 0.f});  // a new press starts over
    EXPECT_NEAR(tool().TimeMoveFill(), 0.1f / 0.65f, 1e-4);
}

}  // namespace
}  // namespace farm
