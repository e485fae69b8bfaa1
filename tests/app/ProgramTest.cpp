// The program's options and the runner's exit codes, through the real binary.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

// Runs the built program as a child process and judges it from outside, by its exit status and its
// merged stdout and stderr. Typical cases write a small script to a temporary folder, add the
// headless options and search the output for a phrase. In these tables 0 is a pass, 1 a failed
// expectation and 2 a bad option, an unusable script or a script error. Runs that use the common
// headless options share one data folder within a test process, so stored values can carry over.
// The signal cases fork by hand, because they need the process id.
struct ProgramRun {
    int code;
    std::string output;
};

// popen hands the line to a shell, so `args` follows shell quoting: '' in a table row reaches the
// program as an empty argument. `2>&1` puts error messages into the same text.
ProgramRun runParking(const std::string& args) {
    std::string cmd = std::string(PARKING_EXE) + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[512];
    // Reads to the end before pclose, so a long output cannot block the child on a full pipe. A
    // null `p` skips the loop.
    while (p && fgets(buf, sizeof buf, p))
        out += buf;
    int status = p ? pclose(p) : -1;
    // pclose gives a wait status, not an exit code: exit 2 has to be unpacked with WEXITSTATUS. A
    // failed popen leaves -1, which does not count as a normal exit, and so `code` is -1 as well.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// One folder per test process: CTest runs these cases side by side.
std::string scriptFile(const std::string& name, const std::string& text) {
    auto dir = std::filesystem::temp_directory_path() / "parking_program_test" /
               ("scripts_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto path = dir / name;
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // path is returned. A file of the same name is overwritten.
    std::ofstream(path) << text;
    return path.string();
}

// Options common to the headless runs. The folder is not emptied here, so a case that needs an
// empty profile must use its own. The trailing space lets callers append further options directly.
std::string headless() {
    auto dir = std::filesystem::temp_directory_path() / "parking_program_test" /
               ("data_" + std::to_string(::getpid()));
    return "--headless --data-dir " + dir.string() + " ";
}

} // namespace

TEST(Program, OptionsAndUsage) {
    // `mustContain` is searched for, not compared, so other output may surround it. The size with
    // three parts checks that a value is refused for what follows two good numbers.
    struct Case {
        std::string args;
        int code;
        std::string mustContain;
    } cases[] = {
        {"--help", 0, "usage: parking"},
        {"--frobnicate", 2, "unknown option --frobnicate"},
        {"--scene", 2, "--scene needs a value"},
        {"--seed abc --headless", 2, "--seed needs a whole number"},
        {"--size 2400 --headless", 2, "--size needs WIDTHxHEIGHT"},
        {"--size 2400x1080x3 --headless", 2, "--size needs WIDTHxHEIGHT"},
        {"--headless --offscreen", 2, "exclude each other"},
        // An empty folder name used to open the real profile under the home folder.
        {"--headless --data-dir ''", 2, "--data-dir needs a non-empty value"},
        {"--headless --storage-dir ''", 2, "--storage-dir needs a non-empty value"},
        {"--headless --script ''", 2, "--script needs a non-empty value"},
    };
    for (auto& c : cases) {
        ProgramRun r = runParking(c.args);
        EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.mustContain), std::string::npos) << c.args << "\n" << r.output;
    }
}

TEST(Program, ScriptExitCodesNameTheLine) {
    // Line numbers in the messages count blank lines: in the second row the expectation stands
    // after an empty line and is reported as :3:. 3e38 still fits a float (the limit is about
    // 3.4e38) and so fails on the range of `wait`, while 1e39 does not fit and is refused as a
    // number. The last row adds 5 to 2147483647 and expects the count to stay there.
    struct Case {
        std::string script;
        int code;
        std::string mustContain;
    } cases[] = {
        {"load RunnerTest\nexpect field Score Counter count == 0\n", 0, "all expectations held"},
        {"load RunnerTest\n\nexpect field Score Counter count == 5\nframes 1\n", 1,
         ":3: FAILED: Score Counter.count: expected == 5, got 0"},
        {"load RunnerTest\nexpect text Score == \"x\"\n", 2, ":2: script error: object 'Score' has no text"},
        {"load NoSuchScene\n", 2, ":1: script error: scene load failed: scene 'NoSuchScene' not found"},
        {"load RunnerTest\nfly away\n", 2, ":2: script error: unknown command 'fly'"},
        {"load RunnerTest\ncall Score Counter Add lots\n", 2, "'lots' is not an integer"},
        {"load RunnerTest\nexpect store int Coins == 1 # trailing comment\nexpect store int \"Coins\" == 0\n",
         1, ":2: FAILED"},
        {"load RunnerTest\nkey tap 104\nexpect scene \"Runner Test\"\n", 1,
         "expected scene Runner Test, got RunnerTest"},
        {"load ../scenes/RunnerTest\n", 2, "not found"},
        // A script that reads as nothing is a mistake, not a pass.
        {"", 2, "script error: the script has no commands"},
        {"# only a comment\n\n", 2, "the script has no commands"},
        {"wait inf\n", 2, ":1: script error: 'inf' is out of range"},
        {"wait 3e38\n", 2, "wait takes 0 to 3600 seconds, not 3e38"},
        {"wait nan\n", 2, "'nan' is not a number"},
        {"wait -1\n", 2, "wait takes 0 to 3600 seconds"},
        {"dt 1e-38\n", 2, "dt takes 0.0001 to 1 seconds, not 1e-38"},
        {"dt 1e39\n", 2, "'1e39' is out of range"},
        {"frames 1 2\n", 2, ":1: script error: usage: frames N"},
        {"load\n", 2, "usage: load SCENE"},
        {"autopilot on\n", 2, "autopilot: this level has no autopilot"},
        {"load RunnerTest\ncall Score Counter Add 2147483647\ncall Score Counter Add 5\n"
         "expect field Score Counter count == 2147483647\n",
         0, "all expectations held"},
    };
    // Numbers the files s0.txt, s1.txt and so on, so the script of a failing row is not
    // overwritten by the next.
    int i = 0;
    for (auto& c : cases) {
        std::string path = scriptFile("s" + std::to_string(i++) + ".txt", c.script);
        ProgramRun r = runParking(headless() + "--script " + path);
        EXPECT_EQ(r.code, c.code) << c.script << "\n" << r.output;
        EXPECT_NE(r.output.find(c.mustContain), std::string::npos) << c.script << "\n" << r.output;
    }
}

TEST(Program, ScriptPathsThatAreNotScripts) {
    auto dir = std::filesystem::temp_directory_path() / "parking_program_test";
    // Here the path itself is at fault. /dev/null opens and reads as empty, so it gets the message
    // for a script without commands.
    struct Case {
        std::string path;
        std::string mustContain;
    } cases[] = {
        {dir.string(), "is a folder, not a file"},
        {"/dev/null", "the script has no commands"},
        {(dir / "no-such.txt").string(), "No such file or directory"},
    };
    for (auto& c : cases) {
        ProgramRun r = runParking(headless() + "--script " + c.path);
        EXPECT_EQ(r.code, 2) << c.path << "\n" << r.output;
        EXPECT_NE(r.output.find(c.mustContain), std::string::npos) << c.path << "\n" << r.output;
    }
    // A log file that cannot be opened is said, and the run goes on.
    std::string ok = scriptFile("ok.txt", "load RunnerTest\n");
    // The script is valid, so exit 0 together with the message shows that the log failure was
    // reported without ending the run.
    ProgramRun r = runParking(headless() + "--log /no/such/folder/x.log --script " + ok);
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("cannot open the log file /no/such/folder/x.log (No such file or directory)"),
              std::string::npos)
        << r.output;
}

// Headless frames are not drawn, so the figures read 0; what is checked here
// is the line's shape and that --log-stats alone turns the log line on.
TEST(Program, RenderStatsPrintAndLog) {
    // One script serves both runs. Its last line expects the stats in the log, so the exit code
    // tells whether logging was on.
    std::string script = scriptFile("stats.txt", "load RunnerTest\nframes 200\nprint stats\n"
                                                 "expect log \"render: stats draws 0 triangles 0\"\n");
    ProgramRun quiet = runParking(headless() + "--script " + script);
    EXPECT_EQ(quiet.code, 1) << quiet.output;
    EXPECT_NE(quiet.output.find(":3: draws 0 triangles 0 textures_bytes 0 buffers_bytes 0\n"),
              std::string::npos)
        << quiet.output;
    ProgramRun logged = runParking(headless() + "--log-stats --script " + script);
    EXPECT_EQ(logged.code, 0) << logged.output;
}

TEST(Program, StoreSurvivesARestart) {
    std::string first =
        scriptFile("first.txt", "store set int LevelID 4\nstore set string Plate_Text0 \"AB 12\"\n");
    std::string second = scriptFile(
        "second.txt", "expect store int LevelID == 4\nexpect store string Plate_Text0 == \"AB 12\"\n");
    // This case has its own folder, because both runs must share a profile that no other script
    // writes to.
    auto dir = std::filesystem::temp_directory_path() / "parking_program_test" / "restart";
    // Without this, values from an earlier test run could satisfy the second script even if the
    // first had stored nothing.
    std::filesystem::remove_all(dir);
    std::string opts = "--headless --data-dir " + dir.string() + " --script ";
    // runParking returns after the child has ended, so the second run starts from what the first
    // left on disk.
    EXPECT_EQ(runParking(opts + first).code, 0);
    ProgramRun r = runParking(opts + second);
    EXPECT_EQ(r.code, 0) << r.output;
}

TEST(Program, NoDisplayNamesTheModes) {
    // Built by hand, since `env -u` must come before the program to remove the variables from its
    // environment. No mode is given, so the program has to explain the choice itself.
    std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + std::string(PARKING_EXE) +
                      " --scene Sandbox 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[512];
    while (p && fgets(buf, sizeof buf, p))
        out += buf;
    int status = p ? pclose(p) : -1;
    // Exit 2, as for a bad option, and the output must name both modes that work without a
    // display.
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 2) << out;
    EXPECT_NE(out.find("--offscreen"), std::string::npos) << out;
    EXPECT_NE(out.find("--headless"), std::string::npos) << out;

    // Without any display variable a headless run goes on as ever.
    std::string script = scriptFile("nodisplay.txt", "store set int A 1\nexpect store int A == 1\n");
    std::string headlessCmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " +
                              std::string(PARKING_EXE) + " " + headless() + "--script " + script + " 2>&1";
    FILE* h = popen(headlessCmd.c_str(), "r");
    std::string hout;
    while (h && fgets(buf, sizeof buf, h))
        hout += buf;
    int hstatus = h ? pclose(h) : -1;
    EXPECT_EQ(WIFEXITED(hstatus) ? WEXITSTATUS(hstatus) : -1, 0) << hout;
}

// Keeps the raw wait status, because ProgramRun's `code` cannot tell which signal ended a process.
struct StoppedRun {
    int status; // as waitpid gives it
    std::string output;
};

// Starts a long script, stops the program with SIGTERM once it runs.
static StoppedRun stopMidScript(const std::string& mode) {
    // The closing expectation would hold, as the count starts at 0. A run that wrongly went on to
    // its end would therefore print "all expectations held", which the callers look for.
    std::string script =
        scriptFile("long.txt", "load RunnerTest\nframes 100000000\nexpect field Score Counter count == 0\n");
    // The mode is part of the name, giving signal--headless and signal--offscreen, so the two
    // cases do not share a profile.
    auto dir = std::filesystem::temp_directory_path() / "parking_program_test" / ("signal" + mode);
    // Must come before the fork: the wait below takes profile.db as the sign of a running engine,
    // and an old file would end it at once.
    std::filesystem::remove_all(dir);
    int out[2];
    if (::pipe(out) != 0)
        return {-1, "no pipe"};
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::dup2(out[1], 2);
        ::close(out[0]);
        // `exec` replaces the shell with the program, so `pid` is the program's own. Otherwise
        // SIGTERM would go to the shell and the status would be the shell's.
        std::string cmd = "exec " + std::string(PARKING_EXE) + " " + mode + " --data-dir " + dir.string() +
                          " --script " + script;
        ::execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    // The profile appears once the engine is up; the script runs right after.
    for (int i = 0; i < 600 && !std::filesystem::exists(dir / "profile.db"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The loop above gives up after 600 times 100 ms, one minute. This further second lets the
    // script get under way before the signal.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ::kill(pid, SIGTERM);
    std::string output;
    char buf[512];
    ssize_t n;
    // read returns 0 once all write ends are closed, which is why the parent closes its own above.
    // Draining before waitpid keeps the child from blocking on a full pipe.
    while ((n = ::read(out[0], buf, sizeof buf)) > 0)
        output.append(buf, size_t(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return {status, output};
}

// A run stopped from outside in the middle of its script is never a pass: it
// dies of the signal, in every mode.
TEST(Program, HeadlessScriptStoppedBySignalDoesNotPass) {
    StoppedRun r = stopMidScript("--headless");
    // WIFSIGNALED is true for a death by signal, not for a call to exit. A SIGTERM handler that
    // ends in a normal exit would fail here, whatever its code.
    EXPECT_TRUE(WIFSIGNALED(r.status) && WTERMSIG(r.status) == SIGTERM) << r.output;
    EXPECT_EQ(r.output.find("all expectations held"), std::string::npos) << r.output;
}

TEST(Program, OffscreenScriptStoppedBySignalDoesNotPass) {
    StoppedRun r = stopMidScript("--offscreen");
    EXPECT_TRUE(WIFSIGNALED(r.status) && WTERMSIG(r.status) == SIGTERM) << r.output;
    EXPECT_EQ(r.output.find("all expectations held"), std::string::npos) << r.output;
}
