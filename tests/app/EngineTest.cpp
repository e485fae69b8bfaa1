#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/app/Application.h"
#include "platform/app/Engine.h"
#include "platform/app/ScriptRunner.h"
#include "platform/store/SaveStore.h"

using namespace eng;

TEST(Engine, PauseCommitsTheProfileAtOnce) {
    auto dir = std::filesystem::temp_directory_path() / "parking_engine_pause";
    std::filesystem::remove_all(dir);
    EngineOptions o;
    o.headless = true;
    o.dataDir = dir.string();
    {
        Engine engine(o);
        ASSERT_EQ(engine.init(), 0);
        engine.store().setInt("LevelID", 6);
        engine.pause();
        EXPECT_TRUE(engine.paused());
        // Another store on the same file sees the value once the pause commit landed.
        bool seen = false;
        for (int i = 0; i < 200 && !seen; ++i) {
            SaveStore reader;
            ASSERT_TRUE(reader.open((dir / "profile.db").string()));
            seen = reader.getInt("LevelID") == 6;
            reader.close(0.5);
            if (!seen)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_TRUE(seen);
        engine.resume();
        EXPECT_FALSE(engine.paused());
    }
}

// A run that ends before its last command cannot pass: the commands after the
// quit never ran. A quit on the last command is a normal end.
TEST(Engine, ScriptPassesOnlyWhenEveryCommandRan) {
    auto dir = std::filesystem::temp_directory_path() / "parking_engine_quit";
    std::filesystem::remove_all(dir);
    EngineOptions o;
    o.headless = true;
    o.dataDir = dir.string();
    Engine engine(o);
    ASSERT_EQ(engine.init(), 0);
    engine.addScriptCommand("leave", "leave", 0, 0, [](ScriptCall&) {
        Application::quit();
        return Status::success();
    });
    struct Case {
        const char* script;
        int code;
    } cases[] = {
        {"store set int A 1\nleave\n", 0},
        {"leave\n# only a comment after the quit\n\n", 0},
        {"leave\nexpect store int A == 1\n", 1},
        {"leave\nstore set int A 2\nexpect store int A == 3\n", 1},
    };
    for (auto& c : cases) {
        Application::clearQuit();
        ScriptRunner runner(engine);
        EXPECT_EQ(runner.runText(c.script, "quit.txt"), c.code) << c.script;
    }
    Application::clearQuit();
}
