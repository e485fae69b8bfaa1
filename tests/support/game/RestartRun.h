#pragma once
// Runs the real program more than once on one data folder, headless, so a
// test can check what a first run left behind for the next.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace testing_support {

class RestartRun {
  public:
    // A fresh folder per test process: cases run side by side never share one.
    explicit RestartRun(const std::string& name)
        : root_(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
    }
    ~RestartRun() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    RestartRun(const RestartRun&) = delete;
    RestartRun& operator=(const RestartRun&) = delete;

    // The profile and liveries of every run live here.
    std::filesystem::path data() const { return root_ / "data"; }

    // Writes the script as `name` beside the data folder and runs it; what the
    // program printed is added to `output`. The exit code, or -1 when the
    // program did not exit on its own.
    int run(const std::string& name, const std::string& script, std::string& output) const {
        auto path = root_ / name;
        std::ofstream(path) << script;
        std::string cmd = std::string(PARKING_EXE) + " --headless --data-dir " + data().string() +
                          " --script " + path.string() + " 2>&1";
        FILE* p = popen(cmd.c_str(), "r");
        char buf[512];
        while (p && fgets(buf, sizeof buf, p))
            output += buf;
        int status = p ? pclose(p) : -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    std::filesystem::path root_;
};

} // namespace testing_support
