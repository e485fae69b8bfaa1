/*
 * Checks that a scene load swaps the world's objects only at the end of a frame, whether it runs
 * in the background or is requested from a component's update. Each test writes small JSON scenes
 * under a temporary asset root, loads a first one at once, then starts the load under test and
 * steps frames. Object names act as markers: findPath on a name tells which scene is live.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "support/TestWorld.h"

using namespace eng;

namespace {
// A temporary asset root in front of the others for the test's scenes.
struct SceneDir {
    std::filesystem::path root = std::filesystem::temp_directory_path() / "parking_scene_load_test";
    // Read before the constructor body changes the roots, so the destructor can put back the list
    // that was there before.
    std::vector<std::string> saved = Files::assetRoots();
    SceneDir() {
        std::filesystem::create_directories(root / "scenes");
        auto roots = saved;
        roots.insert(roots.begin(), root.string());
        Files::setAssetRoots(roots);
    }
    ~SceneDir() { Files::setAssetRoots(saved); }
    void write(const std::string& name, const std::string& text) {
        // The stream is a temporary, so the file is flushed and closed when the statement ends,
        // before a load reads it.
        std::ofstream(root / "scenes" / (name + ".json")) << text;
    }
};
} // namespace

TEST(SceneLoad, BackgroundLoadReportsProgressAndSwapsAtFrameEnd) {
    testing_support::TestWorld tw;
    SceneDir dir;
    dir.write("First", R"({"objects": [{"name": "one"}]})");
    dir.write("Second", R"({"objects": [{"name": "two"}]})");
    dir.write("Bad", R"({"objects": [{"name": "x", "components": [{"type": "NoSuchThing"}]}]})");
    ASSERT_TRUE(tw.world.loadSceneNow("First"));
    std::vector<std::string> loaded;
    // Registered after First has loaded, so the list compared below holds the load of Second
    // alone.
    tw.world.onSceneLoaded([&](const std::string& n) { loaded.push_back(n); });

    auto op = tw.world.loadSceneAsync("Second");
    float last = -1;
    int frames = 0;
    // The cap of 1000 frames ends the loop if the load hangs; the ASSERT after it then reports the
    // failure.
    while (!op->isDone && frames < 1000) {
        EXPECT_GE(op->progress, last);
        EXPECT_LE(op->progress, 1.0f);
        last = op->progress;
        EXPECT_NE(tw.world.findPath("one"), nullptr) << "old scene stays until the new one is ready";
        tw.frames(1);
        ++frames;
    }
    ASSERT_TRUE(op->isDone);
    EXPECT_EQ(frames, 2); // parsed by the end of the first frame, swapped at the end of the second
    EXPECT_FALSE(op->failed);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_EQ(tw.world.activeSceneName(), "Second");
    EXPECT_EQ(tw.world.findPath("one"), nullptr);
    EXPECT_NE(tw.world.findPath("two"), nullptr);
    EXPECT_EQ(loaded, (std::vector<std::string>{"Second"}));

    // A missing scene fails without touching the current one.
    auto missing = tw.world.loadSceneAsync("Nowhere");
    for (int i = 0; i < 1000 && !missing->isDone; ++i)
        tw.frames(1);
    EXPECT_TRUE(missing->failed);
    EXPECT_EQ(tw.world.activeSceneName(), "Second");
    EXPECT_NE(tw.world.findPath("two"), nullptr);

    EXPECT_FALSE(tw.world.loadSceneNow("Bad"));
    EXPECT_NE(tw.world.lastLoadError().find("unknown component type 'NoSuchThing'"), std::string::npos);
}

TEST(SceneLoad, LoadRequestedInAFrameWaitsForItsEnd) {
    testing_support::TestWorld tw;
    SceneDir dir;
    dir.write("A", R"({"objects": [{"name": "a"}]})");
    dir.write("B", R"({"objects": [{"name": "b"}]})");
    ASSERT_TRUE(tw.world.loadSceneNow("A"));
    // Static because a member function of a local class cannot use the automatic variables of the
    // function around it.
    static bool sawOldSceneAfterRequest = false;
    struct Loader : Component {
        bool fired = false;
        void update() override {
            if (fired)
                return;
            fired = true;
            world().loadScene("B");
            // Looked up straight after the request, in the same update: finding the old object
            // shows that loadScene has not swapped yet.
            sawOldSceneAfterRequest = world().findPath("a") != nullptr;
        }
    };
    tw.world.findPath("a")->addComponent<Loader>();
    tw.frames(1);
    EXPECT_TRUE(sawOldSceneAfterRequest);
    EXPECT_EQ(tw.world.activeSceneName(), "B");
    EXPECT_NE(tw.world.findPath("b"), nullptr);
}
