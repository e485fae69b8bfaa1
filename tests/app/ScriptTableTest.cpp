// The runner's command table: arity checks, game commands, help, and text
// read from every element that carries it.
#include <gtest/gtest.h>

#include "platform/core/SceneFile.h"
#include "support/game/HeadlessGameFixture.h"

using namespace eng;

namespace {

// Runs scripts inside the test process against a small world built from JSON, instead of starting
// the program. `run` returns the result code, 0 for a pass, 1 for a failed expectation and 2 for a
// script error, and fills a string with the output, where errors start with "t:" and the line
// number. The cases put objects or a command of their own into the engine first and then check
// code and text together, since the code alone does not tell one script error from another.
struct RunnerFixture : testing_support::HeadlessGameFixture {
    RunnerFixture() : HeadlessGameFixture("parking_script_table") {}
};

TEST_F(RunnerFixture, TextIsReadFromLabelsThreeDLabelsAndInputFields) {
    // Three objects carry text in three component types; Bare has no components and serves the
    // error case.
    auto parsed = SceneFile::parseText(R"({"objects": [
      {"name": "Label", "components": [{"type": "Text", "fields": {"text": "Coins"}}]},
      {"name": "Sign", "components": [{"type": "TextMesh", "fields": {"text": "Bay 3"}}]},
      {"name": "Field", "components": [{"type": "InputField", "fields": {"text": "Ann"}}]},
      {"name": "Bare"}
    ]})",
                                       "t.json");
    ASSERT_TRUE(parsed) << parsed.error();
    std::string err;
    ASSERT_TRUE(SceneFile::build(engine->world(), *parsed, "t.json", err)) << err;
    std::string out;
    EXPECT_EQ(run("expect text Label == Coins\nexpect text Sign == \"Bay 3\"\nexpect text Field == Ann\n"
                  "expect text Field contains An\n",
                  &out),
              0)
        << out;
    EXPECT_EQ(run("expect text Field == Bob\n", &out), 1);
    EXPECT_NE(out.find("t:1: FAILED: Field: expected text == \"Bob\", got \"Ann\""), std::string::npos)
        << out;
    // Code 2, not 1: an object without text makes the question itself wrong, while a different
    // text is an ordinary failed expectation.
    EXPECT_EQ(run("expect text Bare == x\n", &out), 2);
    EXPECT_NE(out.find("object 'Bare' has no text"), std::string::npos) << out;
}

TEST_F(RunnerFixture, GameCommandsJoinTheTableWithTheirArity) {
    // The command below captures this by reference, so it has to outlive the calls to that
    // command.
    std::vector<std::string> seen;
    // 1 and 2 are the fewest and most arguments. The handler gets them without the command's name:
    // `honk 3 loud` arrives as "3" and "loud".
    engine->addScriptCommand("honk", "honk TIMES [LOUD]", 1, 2, [&](ScriptCall& c) {
        seen = c.args;
        return c.args[0] == "0" ? Status::failure("honk: zero times") : Status::success();
    });
    std::string out;
    EXPECT_EQ(run("honk 3 loud\n", &out), 0) << out;
    EXPECT_EQ(seen, (std::vector<std::string>{"3", "loud"}));
    // The first two rows break the argument count and get the usage line; `honk 0` has a valid
    // count and fails in the handler, whose message is passed on.
    struct Case {
        const char* script;
        const char* mustContain;
    } cases[] = {
        {"honk\n", "t:1: script error: usage: honk TIMES [LOUD]"},
        {"honk 1 2 3\n", "usage: honk TIMES [LOUD]"},
        {"honk 0\n", "t:1: script error: honk: zero times"},
        {"help now\n", "usage: help"},
    };
    for (auto& c : cases) {
        EXPECT_EQ(run(c.script, &out), 2) << c.script;
        EXPECT_NE(out.find(c.mustContain), std::string::npos) << c.script << "\n" << out;
    }
    // A second registration replaces the first; help lists the engine's table, then the game's.
    engine->addScriptCommand("honk", "honk", 0, 0, [](ScriptCall&) { return Status::success(); });
    EXPECT_EQ(run("honk\nhelp\n", &out), 0) << out;
    // The line breaks and the indent tie the match to whole help lines, so a longer usage such as
    // `honk TIMES` cannot match.
    size_t load = out.find("\n  load SCENE\n"), honk = out.find("\n  honk\n");
    EXPECT_NE(load, std::string::npos) << out;
    EXPECT_NE(honk, std::string::npos) << out;
    EXPECT_LT(load, honk);
    EXPECT_EQ(out.find("honk TIMES"), std::string::npos) << out;
}

// A word the runner does not know stops the run with exit 2 and the line:
// read as some default instead, "ture" passed as false and "yes" deactivated.
TEST_F(RunnerFixture, UnknownWordsAreRefusedWithTheirLine) {
    // A and B exist, so a refusal below comes from the wrong word and not from a missing object.
    auto parsed = SceneFile::parseText(R"({"objects": [{"name": "A"}, {"name": "B"}]})", "t.json");
    ASSERT_TRUE(parsed) << parsed.error();
    std::string err;
    ASSERT_TRUE(SceneFile::build(engine->world(), *parsed, "t.json", err)) << err;
    struct Case {
        const char* line;
        const char* mustContain;
    } cases[] = {
        {"expect active A ture", "'ture' is not true or false"},
        {"activate A yes", "'yes' is not true or false"},
        {"activate A 1", "'1' is not true or false"},
        {"mouse sideways 1", "usage: mouse down|up BUTTON"},
        {"teleport A B backwards", "usage: teleport PATH TARGET [reversed]"},
        {"frames -5", "frames takes a count of 0 or more, not -5"},
        {"print store bool Coins", "usage: print store int|float|string KEY"},
        {"print text A extra", "usage: print text PATH"},
        {"store clear everything", "usage: store clear"},
        {"expect scene Test extra", "usage: expect scene NAME"},
        {"expect exists A B", "usage: expect exists|missing PATH"},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(run(std::string("frames 1\n") + c.line + "\nframes 1\n", &out), 2) << c.line << "\n" << out;
        EXPECT_NE(out.find(std::string("t:2: script error: ") + c.mustContain), std::string::npos)
            << c.line << "\n"
            << out;
    }
    // Nothing ran past the refused line and nothing it named was changed.
    EXPECT_TRUE(engine->world().findPath("A")->activeSelf());
    // The words it knows still do what they say.
    std::string out;
    // `frames 0` is the lowest count allowed and must pass, next to the -5 refused above.
    EXPECT_EQ(run("activate A false\nexpect active A false\nactivate A true\nexpect active A true\n"
                  "teleport A B reversed\nframes 0\nmouse down 0\nmouse up 0\n",
                  &out),
              0)
        << out;
}

} // namespace
