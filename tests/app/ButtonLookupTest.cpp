/*
 * Checks how ButtonLookup::Find resolves a control's name against a small scene. SetUp builds the
 * tree afresh for the test, and each table row then expects either a button under a given parent
 * or an error containing a given text.
 */
#include <gtest/gtest.h>

#include "app/ButtonLookup.h"
#include "engine/Engine.h"
#include "engine/UIButton.h"

namespace farm {
namespace {

// Two panels that each have an "ButtonAgree", one hidden tab with its own, and a unique control.
class ButtonLookupTest : public ::testing::Test {
  protected:
    eng::SceneObject* Button(const char* name, eng::SceneObject* parent) {
        eng::SceneObject* o = engine.NewObject(name, parent);
        o->AddComponent<eng::UIButton>();
        return o;
    }
    void SetUp() override {
        eng::SceneObject* canvas = engine.NewObject("Canvas");
        eng::SceneObject* food = engine.NewObject("BuyFood", canvas);
        eng::SceneObject* plot = engine.NewObject("Plot", canvas);
        eng::SceneObject* hidden = engine.NewObject("Kind2", canvas);
        Button("ButtonAgree", food);
        Button("ButtonAgree", plot);
        Button("ButtonBuy#0", hidden);
        // The parent is switched off, not the button, so the lookup has to take an ancestor's
        // state into account.
        hidden->SetActive(false);
        Button("ButtonBuy#0", canvas);
    }

    eng::Engine engine;
};

TEST_F(ButtonLookupTest, NamesOneVisibleControlOrSaysWhyNot) {
    struct Case {
        const char* name;
        const char* arg;
        const char* expectedPanel;  ///< the found control's panel, or nullptr when none is found
        const char* errorPart;
    };
    // The argument joins the name after a '#': "ButtonBuy" with "0" means the object
    // "ButtonBuy#0". Leading panel names narrow the search and may start below the root, as
    // "BuyFood/ButtonAgree" does.
    const Case cases[] = {
        {"ButtonBuy", "0", "Canvas", ""},  // the hidden tab's copy does not count
        {"BuyFood/ButtonAgree", "", "BuyFood", ""},
        {"Canvas/Plot/ButtonAgree", "", "Plot", ""},
        {"ButtonAgree", "", nullptr,
         "ambiguous: 2 visible controls (Canvas/BuyFood/ButtonAgree, "
         "Canvas/Plot/ButtonAgree)"},
        {"Kind2/ButtonBuy", "0", nullptr, "no visible button 'Kind2/ButtonBuy#0'"},
        {"Shop/ButtonAgree", "", nullptr, "no visible button"},
        {"ButtonNone", "", nullptr, "no visible button 'ButtonNone'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.arg);
        const ButtonLookup::Result r = ButtonLookup::Find(engine, c.name, c.arg);
        if (c.expectedPanel) {
            // Stops the test on a null button, which the next line would dereference, and prints
            // the lookup's own error.
            ASSERT_NE(r.button, nullptr) << r.error;
            EXPECT_EQ(r.button->Parent()->Name(), c.expectedPanel);
            EXPECT_EQ(r.error, "");
        } else {
            EXPECT_EQ(r.button, nullptr);
            // Matches a part of the message, so a row can give just the words that matter to it.
            EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << r.error;
        }
    }
}

}  // namespace
}  // namespace farm
