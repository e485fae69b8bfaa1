#pragma once
// A headless engine with every game type registered, a profile of its own
// per case, and the runner on top: for tests that drive the game by script.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/App.h"
#include "platform/app/Engine.h"
#include "platform/app/ScriptRunner.h"

namespace testing_support {

class HeadlessGameFixture : public ::testing::Test {
  protected:
    // `folder` names the temporary folder the cases' profiles live under.
    explicit HeadlessGameFixture(std::string folder) : folder_(std::move(folder)) {}

    void SetUp() override {
        app::registerAll();
        // A profile per case: CTest runs the cases side by side.
        auto dir = std::filesystem::temp_directory_path() / folder_ /
                   ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(dir);
        eng::EngineOptions o;
        o.headless = true;
        o.dataDir = dir.string();
        engine = std::make_unique<eng::Engine>(o);
        ASSERT_EQ(engine->init(), 0);
    }

    // Runs a script; `out` gets everything it printed.
    int run(const std::string& text, std::string* out = nullptr) {
        eng::ScriptRunner runner(*engine);
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        int code = runner.runText(text, "t");
        std::string all = ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();
        if (out)
            *out = all;
        return code;
    }

    std::unique_ptr<eng::Engine> engine;

  private:
    std::string folder_;
};

} // namespace testing_support
