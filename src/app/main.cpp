// SDL's header turns main into SDL_main where the platform needs it (the
// Android activity calls it from its own thread).
#include <SDL_main.h>

#include "app/App.h"

int main(int argc, char* argv[]) {
    return app::run(argc, argv);
}
