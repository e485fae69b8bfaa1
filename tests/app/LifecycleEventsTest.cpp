// The app's lifecycle as a phone drives it, through SDL's real event queue
// and pump: background, foreground, audio focus, low memory, terminating.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/app/AppLifecycle.h"
#include "platform/app/Application.h"
#include "platform/app/AudioModule.h"
#include "platform/app/Engine.h"
#include "platform/app/SdlInputModule.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/AudioTestUtil.h"
#include "platform/log/Log.h"
#include "platform/store/SaveStore.h"

using namespace eng;

namespace {

void push(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// What a second reader finds in the profile file right now.
int onDisk(const std::filesystem::path& db, const std::string& key) {
    SaveStore reader;
    if (!reader.open(db.string()))
        return -1;
    int v = reader.getInt(key, -1);
    reader.close(0.5);
    return v;
}

bool logged(size_t since, const std::string& text) {
    for (const std::string& line : Log::linesSince(since))
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

struct LifecycleRig {
    std::filesystem::path dir;
    std::string wave;
    std::unique_ptr<Engine> engine;
    AudioSource* music = nullptr;

    LifecycleRig() {
        dir = std::filesystem::temp_directory_path() / ("parking_lifecycle_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        // A real OpenAL device (its wave back end), so the device pause is OpenAL's own.
        wave = (dir.string() + ".wav");
        ::setenv("PARKING_AUDIO_WAVE", wave.c_str(), 1);
        EngineOptions o;
        o.dataDir = dir.string();
        engine = std::make_unique<Engine>(o);
        auto input = std::make_unique<SdlInputModule>();
        Engine* e = engine.get();
        input->addListener([e](const SDL_Event& ev) { handleLifecycleEvent(*e, ev); });
        engine->addModule(std::move(input));
        engine->addModule(std::make_unique<AudioModule>());
        Application::clearQuit();
    }
    ~LifecycleRig() {
        engine.reset();
        ::unsetenv("PARKING_AUDIO_WAVE");
        Application::clearQuit();
        AudioModule::setAudioFocus(true);
        std::filesystem::remove_all(dir);
        std::filesystem::remove(wave);
    }
    bool start() {
        if (engine->init() != 0)
            return false;
        GameObject* go = engine->world().createObject("Music");
        music = go->addComponent<AudioSource>();
        music->setClip(audiotest::sine(220, 2.0), "generated/music");
        music->setLoop(true);
        music->play();
        for (int i = 0; i < 3; ++i)
            engine->frame(0.02f);
        return music->isPlaying();
    }
    AudioDevice& device() { return AudioSystem::of(engine->world()).device(); }
};

} // namespace

TEST(LifecycleEvents, BackgroundFlushesAndSilencesForegroundRestores) {
    LifecycleRig rig;
    ASSERT_TRUE(rig.start());
    ASSERT_TRUE(rig.device().audible()) << "the wave writer did not open";
    const auto db = rig.dir / "profile.db";
    rig.engine->store().setInt("LevelID", 9);

    push(SDL_APP_WILLENTERBACKGROUND);
    push(SDL_APP_DIDENTERBACKGROUND);
    rig.engine->pollEvents();
    EXPECT_TRUE(rig.engine->paused());
    // Already on disk when the pause returns: the system may kill the app next.
    EXPECT_EQ(onDisk(db, "LevelID"), 9);
    EXPECT_TRUE(rig.device().suspended());
    EXPECT_TRUE(rig.device().outputSuspended()) << "the OpenAL device itself was not paused";
    EXPECT_FALSE(rig.music->isPlaying());

    push(SDL_APP_WILLENTERFOREGROUND);
    push(SDL_APP_DIDENTERFOREGROUND);
    rig.engine->pollEvents();
    EXPECT_FALSE(rig.engine->paused());
    EXPECT_FALSE(rig.device().suspended());
    EXPECT_FALSE(rig.device().outputSuspended());
    EXPECT_TRUE(rig.music->isPlaying());
}

// A call takes the audio focus while the game is in front; a music source the
// game paused itself stays paused when the sound comes back.
TEST(LifecycleEvents, AudioFocusLossSilencesUntilItReturns) {
    LifecycleRig rig;
    ASSERT_TRUE(rig.start());
    GameObject* horn = rig.engine->world().createObject("Horn");
    auto* paused = horn->addComponent<AudioSource>();
    paused->setClip(audiotest::sine(440, 2.0), "generated/horn");
    paused->play();
    paused->pause();

    AudioModule::setAudioFocus(false);
    rig.engine->frame(0.02f);
    EXPECT_TRUE(rig.device().suspended());
    EXPECT_FALSE(rig.music->isPlaying());
    // Back from the background while the call goes on: still silent.
    push(SDL_APP_DIDENTERBACKGROUND);
    push(SDL_APP_DIDENTERFOREGROUND);
    rig.engine->pollEvents();
    EXPECT_TRUE(rig.device().suspended());

    AudioModule::setAudioFocus(true);
    rig.engine->frame(0.02f);
    EXPECT_FALSE(rig.device().suspended());
    EXPECT_TRUE(rig.music->isPlaying());
    EXPECT_FALSE(paused->isPlaying());
}

TEST(LifecycleEvents, TerminatingFlushesAndEndsTheLoopLowMemoryDropsClips) {
    LifecycleRig rig;
    ASSERT_TRUE(rig.start());
    // A clip nothing plays any more is what low memory may drop.
    AudioSystem::of(rig.engine->world()).clips().put("generated/unused", audiotest::sine(100, 0.5));
    const size_t clips = AudioSystem::of(rig.engine->world()).clips().size();
    const size_t since = Log::lineCount();
    push(SDL_APP_LOWMEMORY);
    rig.engine->pollEvents();
    EXPECT_TRUE(logged(since, "short of memory")) << "no log line for low memory";
    EXPECT_LT(AudioSystem::of(rig.engine->world()).clips().size(), clips);
    EXPECT_FALSE(Application::quitRequested());

    rig.engine->store().setInt("Coins", 1234);
    push(SDL_APP_TERMINATING);
    rig.engine->pollEvents();
    EXPECT_TRUE(Application::quitRequested());
    EXPECT_EQ(onDisk(rig.dir / "profile.db", "Coins"), 1234);
}
