/*
 * Checks that an object with a ManagerScale component is rescaled when activated, so that its size
 * in pixels matches the one authored for the default zoom. Each round deactivates the object, sets
 * a new zoom and activates it again. A zoom change while it stays active must leave the scale
 * alone.
 */
#include <string>

#include "camera/CameraFixture.h"
#include "camera/ManagerScale.h"

namespace farm {
namespace {

class ManagerScaleTest : public test::CameraFixture {};

TEST_F(ManagerScaleTest, AMarkedObjectKeepsItsOnScreenSize) {
    eng::SceneObject* o = engine->NewObject("Marked");
    o->SetLocalScale({0.5f, -0.5f});
    o->AddComponent<ManagerScale>();
    Frames(1);
    const float authoredPixels = 0.5f * view().PixelsPerUnit();
    EXPECT_FLOAT_EQ(o->LocalScale().x, 0.5f) << "authored scale at the default size";

    for (float size : {7.68f, 2.4f, 5.f}) {
        SCOPED_TRACE("size " + std::to_string(size));
        // Activated at this zoom ...
        o->SetActive(false);
        view().orthographicSize = size;
        o->SetActive(true);
        EXPECT_NEAR(o->LocalScale().x * view().PixelsPerUnit(), authoredPixels, 1e-3f);
        // For size 7.68 the factor is 7.68 / 3.84 = 2, so y goes from -0.5 to -1 and keeps its
        // sign.
        EXPECT_NEAR(o->LocalScale().y, -0.5f * size / 3.84f, 1e-5f) << "a mirror stays mirrored";
        // ... and kept while it stays active, whatever the zoom does meanwhile.
        view().orthographicSize = size * 0.8f;
        Frames(2);
        EXPECT_NEAR(o->LocalScale().x, 0.5f * size / 3.84f, 1e-5f);
    }
    o->SetActive(false);
    view().orthographicSize = 7.68f;
    o->SetActive(true);
    EXPECT_FLOAT_EQ(o->LocalScale().x, 1.f) << "twice the authored scale at twice the default size";
}

}  // namespace
}  // namespace farm
