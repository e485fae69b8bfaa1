#pragma once

namespace eng {

// Where the time before the first frame goes: wall time on the thread that
// starts the program, per phase, each phase without the phases timed inside
// it. Scopes cost nothing once the first frame has been reported.
class StartupTimes {
  public:
    class Scope {
      public:
        explicit Scope(const char* phase);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        bool active_ = false;
    };
    // Logs the breakdown once, `totalMs` being the time to the first frame.
    static void report(double totalMs);
    static bool reported();
    // Milliseconds spent so far in a phase (for tests).
    static double phaseMs(const char* phase);
    // Starts over, for tests.
    static void reset();
};

} // namespace eng
