/*
 * Runs the SDL input module with a real Engine: events pushed into SDL's queue are drained by
 * poll, reach the world's input and can be queried after beginFrame, while a listener records the
 * types it is passed. A headless engine must start and poll the module without initialising SDL's
 * event subsystem.
 */
#include <gtest/gtest.h>

#include "platform/app/Application.h"
#include "platform/app/SdlInputModule.h"
#include "platform/input/Input.h"

using namespace eng;

// Events pushed into SDL's real queue come out of the module's pump.
TEST(SdlInputModule, PumpsSdlEventsIntoTheWorldsInput) {
    EngineOptions options;
    Engine engine(options);
    SdlInputModule module;
    std::string error;
    ASSERT_TRUE(module.start(engine, error));
    std::vector<Uint32> others;
    module.addListener([&](const SDL_Event& e) { others.push_back(e.type); });

    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_RETURN;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // The quit request is reached through static calls, so it is cleared here to tie the later
    // check to poll, and again at the end for other tests.
    Application::clearQuit();

    module.poll(engine);
    engine.world().input().beginFrame();
    EXPECT_TRUE(engine.world().input().getKeyDown(KeyCode::Return));
    EXPECT_TRUE(Application::quitRequested());
    EXPECT_NE(std::find(others.begin(), others.end(), Uint32(SDL_QUIT)), others.end());
    Application::clearQuit();
    module.shutdown(engine);
}

TEST(SdlInputModule, HeadlessOpensNothing) {
    EngineOptions options;
    options.headless = true;
    Engine engine(options);
    SdlInputModule module;
    std::string error;
    ASSERT_TRUE(module.start(engine, error));
    module.poll(engine); // no SDL at all: a no-op
    EXPECT_EQ(SDL_WasInit(SDL_INIT_EVENTS), 0u);
}
