// The game's audio wiring end to end: the module opens the wave writer named
// by PARKING_AUDIO_WAVE, a scene source plays through it, the file holds the
// tone at the source's pitch.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/app/AudioModule.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/AudioTestUtil.h"

using namespace eng;

TEST(AudioModule, SceneSourcePlaysThroughTheConfiguredWaveFile) {
    std::string path =
        (std::filesystem::temp_directory_path() / ("parking-module-" + std::to_string(::getpid()) + ".wav"))
            .string();
    ::setenv("PARKING_AUDIO_WAVE", path.c_str(), 1);
    {
        EngineOptions options;
        options.headless = true; // the wave file wins over headless silence
        Engine engine(options);
        AudioModule module;
        std::string error;
        ASSERT_TRUE(module.start(engine, error)) << error;
        AudioSystem* audio = engine.world().getSystem<AudioSystem>();
        ASSERT_TRUE(audio);
        ASSERT_TRUE(audio->device().audible()) << "wave writer did not open";

        GameObject* go = engine.world().createObject("Horn");
        auto* src = go->addComponent<AudioSource>();
        src->setClip(audiotest::sine(300, 2.0), "generated/tone300");
        src->setPitch(1.2f);
        src->play();
        for (int i = 0; i < 20; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            engine.world().frame(0.02f);
        }
        EXPECT_TRUE(src->isPlaying());
        module.shutdown(engine);
        EXPECT_FALSE(src->isPlaying());
    }
    ::unsetenv("PARKING_AUDIO_WAVE");
    auto file = AudioClip::loadFile(path);
    std::filesystem::remove(path);
    ASSERT_TRUE(file);
    EXPECT_NEAR(audiotest::toneFrequency(audiotest::channel(*file, 0), file->sampleRate()), 360.0, 3.6);
}
