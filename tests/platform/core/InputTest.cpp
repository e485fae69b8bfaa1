/*
 * Feeds an Input by hand and checks what game code would read from it in each frame. Key and touch
 * events go in first, beginFrame then turns them into held states, edges and touch phases, and
 * only after that do the checks read them. Axis values set directly are different: they can be
 * read back at once, without a new frame.
 */
#include <gtest/gtest.h>

#include "platform/input/Input.h"

using namespace eng;

TEST(Input, KeyEdgesHeldAndVirtualKeys) {
    Input in;
    in.setKey(KeyCode::E, true);
    in.beginFrame();
    EXPECT_TRUE(in.getKeyDown(KeyCode::E));
    EXPECT_TRUE(in.getKey(KeyCode::E));
    in.beginFrame();
    EXPECT_FALSE(in.getKeyDown(KeyCode::E));
    EXPECT_TRUE(in.getKey(KeyCode::E));
    in.setKey(KeyCode::E, false);
    in.beginFrame();
    EXPECT_TRUE(in.getKeyUp(KeyCode::E));
    EXPECT_FALSE(in.getKey(KeyCode::E));

    // Pressed and released between two frames: down one frame, up the next.
    in.setKey(KeyCode::H, true);
    in.setKey(KeyCode::H, false);
    in.beginFrame();
    EXPECT_TRUE(in.getKeyDown(KeyCode::H));
    EXPECT_FALSE(in.getKeyUp(KeyCode::H));
    in.beginFrame();
    EXPECT_TRUE(in.getKeyUp(KeyCode::H));

    // An on-screen button and the keyboard hold the same code.
    in.setVirtualKey(KeyCode::Space, true);
    in.setKey(KeyCode::Space, true);
    in.beginFrame();
    // The keyboard lets go while the on-screen button still holds, so the code stays held and no
    // up edge is reported.
    in.setKey(KeyCode::Space, false);
    in.beginFrame();
    EXPECT_TRUE(in.getKey(KeyCode::Space));
    EXPECT_FALSE(in.getKeyUp(KeyCode::Space));
}

TEST(Input, AxesMergeByStrongestSource) {
    Input in;
    in.setKey(KeyCode::D, true);
    in.beginFrame();
    EXPECT_FLOAT_EQ(in.getAxis("Horizontal"), 1.0f);
    // The larger magnitude wins whatever its sign: 1.0 from the key hides -0.4, which shows once
    // the key is up.
    in.setVirtualAxis("Horizontal", -0.4f);
    EXPECT_FLOAT_EQ(in.getAxis("Horizontal"), 1.0f);
    in.setKey(KeyCode::D, false);
    in.beginFrame();
    EXPECT_FLOAT_EQ(in.getAxis("Horizontal"), -0.4f);
    in.setAxis("Vertical", 3.0f);
    EXPECT_FLOAT_EQ(in.getAxis("Vertical"), 1.0f); // clamped
}

TEST(Input, TouchPhasesAndMovement) {
    Input in;
    in.touchDown(3, {100, 200});
    in.beginFrame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Began);
    in.touchMove(3, {110, 195});
    in.touchDown(4, {900, 100});
    in.beginFrame();
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(in.getTouch(0).deltaPosition.x, 10.0f);
    EXPECT_FLOAT_EQ(in.getTouch(0).deltaPosition.y, -5.0f);
    in.beginFrame();
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Stationary);
    // The touch stays listed for one frame so that Ended can be read. The next beginFrame drops it
    // and finger 4 moves from index 1 to 0, so only fingerId identifies a touch across frames.
    in.touchUp(3, {110, 195});
    in.beginFrame();
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Ended);
    in.beginFrame();
    EXPECT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.getTouch(0).fingerId, 4);
}
