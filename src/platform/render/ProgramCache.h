#pragma once
#include <GLES3/gl3.h>

#include <string>

namespace eng {

// Linked GL programs kept on disk between runs (glGetProgramBinary), so a
// start after the first skips compiling and linking. A file is named by a
// hash of the sources and the driver's vendor, renderer and version strings;
// one that is cut short, altered or no longer accepted by the driver is
// logged, deleted and rebuilt from the sources.
class ProgramCache {
  public:
    struct Counts {
        int fromCache = 0, compiled = 0, refused = 0;
    };
    // Where the files go; empty (the default) builds every program from source.
    static void setFolder(std::string dir);
    static const std::string& folder();
    // A linked program for the two stages; 0 (logged, naming `name`) when it cannot be built.
    static GLuint build(const char* vs, const char* fs, const char* name);
    // Writes the programs built from source since the last call. Left until
    // after a frame is shown: fetching and writing them would only delay it.
    static void savePending();
    // The programs waiting to be written belonged to a context that is gone.
    static void forgetPending();
    static Counts counts();
    static void resetCounts();
    // The file that holds (or would hold) the program for these sources on this driver.
    static std::string pathFor(const char* vs, const char* fs);
};

} // namespace eng
