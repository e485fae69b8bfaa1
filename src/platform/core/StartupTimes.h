#pragma once
#include <string>

namespace eng {

// Where the time before the first frame goes: wall time on the thread that
// starts the program, per phase, each phase without the phases timed inside
// it. A scene entered later is timed the same way, from the start of its load
// to the first frame that shows it. Scopes cost nothing between reports.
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
        unsigned round_ = 0;
    };
    // Logs the breakdown once, `totalMs` being the time to the first frame.
    static void report(double totalMs);
    static bool reported();

    // A scene load starts in frame `frame`; ignored until start-up has been
    // reported (the first scene is part of start-up).
    static void beginScene(const std::string& scene, int frame);
    // True when frame `frame` is the first to show the scene being timed.
    static bool sceneDue(int frame);
    // Milliseconds since the timed scene's load began (-1 when none is timed).
    static double sceneElapsedMs();
    // Logs the entry's breakdown up to its first frame being handed to the
    // driver (`queuedMs`) and the time until the driver had drawn it.
    static void reportScene(double queuedMs);
    // The frame after an entry's first is timed as well, as its scene's usual cost.
    static bool nextFrameTimed();
    static void frameShown();

    // Milliseconds spent so far in a phase (for tests).
    static double phaseMs(const char* phase);
    // Starts over, for tests.
    static void reset();
};

} // namespace eng
