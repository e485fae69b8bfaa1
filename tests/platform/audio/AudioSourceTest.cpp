/*
 * Runs audio source components through a world's frames and checks their play state, mix and clip
 * sharing on a device from createNull. The fixture registers the audio types, installs the system
 * in its world and writes a short WAV whose path the sources take as their clip. Most sources are
 * built from JSON fields through the type registry, and playback then advances as a test calls
 * world.frame with the fixed step. The last test leaves the fixture out to see what a bare world
 * provides.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "AudioTestUtil.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioRegister.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Registry.h"
#include "platform/core/Transform.h"
#include "platform/log/Log.h"

using namespace eng;

namespace {

constexpr float kStep = 0.02f;

// A 16-bit mono WAV of `seconds` of a quiet tone.
std::string writeWav(const std::string& name, double seconds) {
    auto clip = audiotest::sine(440, seconds, 8000);
    // The process id keeps test runs going on at the same time from overwriting each other's file.
    std::string path = (std::filesystem::temp_directory_path() /
                        ("parking-source-" + std::to_string(::getpid()) + "-" + name + ".wav"))
                           .string();
    std::ofstream out(path, std::ios::binary);
    // Integers go out in the host's byte order. RIFF is little-endian, so this relies on a
    // little-endian machine.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    uint32_t bytes = uint32_t(clip->samples().size() * 2);
    out.write("RIFF", 4);
    // The RIFF size counts what follows it: 4 bytes of "WAVE", 24 of format chunk, 8 of data
    // header, then the samples. Half a second is 4000 samples or 8000 bytes, so 8036 is written.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    // The rate must match the one given to sine above. The byte rate after it is 8000 samples
    // times 2 bytes.
    u32(8000);
    u32(16000);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    out.write(reinterpret_cast<const char*>(clip->samples().data()), bytes);
    // The stream closes as the function returns, so the file is complete before the caller uses
    // the path.
    return path;
}

class AudioSourceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Runs before each test on the one shared registry, so registering again must do no harm.
        registerAudio(Registry::instance());
        audio = &AudioSystem::install(world, AudioDevice::createNull());
        halfSecond = writeWav("half", 0.5);
    }
    void TearDown() override { std::filesystem::remove(halfSecond); }

    // An object made the way a scene file makes it: fields first, then the
    // created and enabled hooks.
    AudioSource* loadSource(const json& fields) {
        const TypeInfo* type = Registry::instance().find("AudioSource");
        // The batch holds the hooks back until endBatch. Play on awake is on by default, so a hook
        // that ran at addComponent would find no clip to start.
        world.beginBatch();
        GameObject* go = world.createObject("Speaker");
        Component* c = go->addComponent(*type);
        for (auto it = fields.begin(); it != fields.end(); ++it)
            type->field(it.key())->set(c, it.value(), {});
        world.endBatch();
        return static_cast<AudioSource*>(c);
    }

    // Returns the number of the frame after which the source is silent, or -1 if it still plays
    // after `max` frames; 500 frames are 10 s.
    int framesUntilSilent(AudioSource& s, int max = 500) {
        for (int f = 1; f <= max; ++f) {
            world.frame(kStep);
            if (!s.isPlaying())
                return f;
        }
        return -1;
    }

    World world;
    AudioSystem* audio = nullptr;
    std::string halfSecond;
};

} // namespace

TEST_F(AudioSourceTest, PlayOnAwakeStartsOnLoadAndStopsWhenTheClipEnds) {
    AudioSource* s = loadSource({{"clip", halfSecond}, {"pitch", 2.0}});
    EXPECT_TRUE(s->isPlaying());
    // The clip lasts 0.25 s, which is 12.5 steps, so it runs out within the 13th.
    EXPECT_EQ(framesUntilSilent(*s), 13); // 0.5 s at pitch 2, started before the first frame

    AudioSource* quiet = loadSource({{"clip", halfSecond}, {"playOnAwake", false}});
    EXPECT_FALSE(quiet->isPlaying());
    world.frame(kStep);
    quiet->play(); // between frames: the next frame counts in full
    world.frame(kStep);
    EXPECT_NEAR(quiet->time(), 0.02f, 1e-5f);
}

TEST_F(AudioSourceTest, SoundKeepsGoingWhileGameTimeIsPaused) {
    AudioSource* s = loadSource({{"clip", halfSecond}});
    world.setTimeScale(0.0f);
    // 25 steps of 0.02 s are the clip's full 0.5 s: the device gets the unscaled step.
    EXPECT_EQ(framesUntilSilent(*s), 25);
}

TEST_F(AudioSourceTest, DisableStopsAndEnableReplaysOnAwake) {
    AudioSource* s = loadSource({{"clip", halfSecond}, {"loop", true}});
    // 0.8 s is longer than the clip, so only looping can keep it playing.
    for (int i = 0; i < 40; ++i)
        world.frame(kStep);
    EXPECT_TRUE(s->isPlaying());
    s->gameObject()->setActive(false);
    EXPECT_FALSE(s->isPlaying());
    s->gameObject()->setActive(true);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), 0.0f);

    // Copied now, because the component cannot be asked for its handle once its object is gone.
    VoiceId v = s->voiceHandle();
    ASSERT_TRUE(audio->device().valid(v));
    world.destroy(s->gameObject());
    world.frame(kStep);
    EXPECT_FALSE(audio->device().valid(v));
}

TEST_F(AudioSourceTest, SpatialSourcesFollowTheirObjectAndTheListener) {
    GameObject* ears = world.createObject("Ears");
    ears->addComponent<AudioListener>();
    AudioSource* s = loadSource({{"clip", halfSecond}, {"spatialBlend", 1.0}, {"volume", 0.5}});
    s->transform()->setPosition({4, 0, 0});
    world.frame(kStep);
    ChannelMix m = audio->device().mixOf(s->voiceHandle());
    EXPECT_NEAR(m.gain, 0.5f / 4.0f, 1e-6f);
    EXPECT_NEAR(m.direction.x, 1.0f, 1e-5f);

    ears->transform()->setPosition({4, 0, -2}); // now the source is straight ahead, 2 m off
    world.frame(kStep);
    m = audio->device().mixOf(s->voiceHandle());
    EXPECT_NEAR(m.gain, 0.25f, 1e-6f);
    EXPECT_NEAR(m.direction.z, 1.0f, 1e-5f);

    // Without a listener component the main camera hears.
    world.destroy(ears);
    // This frame runs with neither a listener nor a main camera in the world.
    world.frame(kStep);
    GameObject* cam = world.createObject("Main Camera");
    cam->setTag("MainCamera");
    cam->transform()->setPosition({4, 0, -2});
    cam->transform()->setEulerAngles({0, 90, 0}); // facing +X: the source is on its left
    world.frame(kStep);
    m = audio->device().mixOf(s->voiceHandle());
    EXPECT_NEAR(m.direction.x, -1.0f, 1e-5f);
}

TEST_F(AudioSourceTest, RegisteredFieldsAndOperations) {
    AudioSource* s = loadSource({{"clip", halfSecond}, {"playOnAwake", false}, {"volume", 3.0}});
    const TypeInfo* type = Registry::instance().find("AudioSource");
    for (const char* f : {"clip", "loop", "playOnAwake", "spatialBlend", "volume", "pitch", "isPlaying"})
        EXPECT_TRUE(type->field(f)) << f;
    EXPECT_EQ(type->field("volume")->get(s, {}), 1.0f); // clamped
    EXPECT_EQ(type->field("isPlaying")->get(s, {}), false);

    type->op("Play")->call(*s, nullptr, {});
    EXPECT_EQ(type->field("isPlaying")->get(s, {}), true);
    type->field("isPlaying")->set(s, false, {}); // read-only: does not stop it
    EXPECT_TRUE(s->isPlaying());
    type->op("Stop")->call(*s, nullptr, {});
    EXPECT_FALSE(s->isPlaying());

    type->op("PlayOneShot")->call(*s, halfSecond, {});
    // The clip was stopped just above, so a one-shot alone is enough to count as playing.
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->clip(), halfSecond);
    EXPECT_EQ(audio->device().oneShotCount(s->voiceHandle()), 1u);
}

TEST_F(AudioSourceTest, ClipsAreSharedAndBadPathsLogOnce) {
    AudioSource* a = loadSource({{"clip", halfSecond}});
    AudioSource* b = loadSource({{"clip", halfSecond}});
    EXPECT_EQ(a->clipData(), b->clipData());
    // Two failed loads would also compare equal, so the shared pointer must be shown to hold a
    // clip.
    ASSERT_TRUE(a->clipData());

    size_t before = Log::lineCount();
    AudioSource* c = loadSource({{"clip", "audio/no-such-sound.ogg"}, {"playOnAwake", false}});
    c->play();
    c->playOneShot("audio/no-such-sound.ogg");
    c->play();
    EXPECT_FALSE(c->isPlaying());
    // Loading, two plays and a one-shot all name the same missing file, yet together they add one
    // line.
    EXPECT_EQ(Log::linesSince(before).size(), 1u);

    // A clip made in code, reachable by its name from a copy.
    c->setClip(audiotest::sine(220, 0.1), "generated/low");
    GameObject* copy = world.instantiate(c->gameObject());
    auto* cs = copy->getComponent<AudioSource>();
    ASSERT_TRUE(cs);
    cs->play();
    EXPECT_TRUE(cs->isPlaying());
    // No file has this name, so the copy must have found the very clip registered by setClip.
    EXPECT_EQ(cs->clipData(), c->clipData());
}

TEST(AudioSourceWorld, AWorldWithoutAudioGetsASilentSystem) {
    registerAudio(Registry::instance());
    World world;
    GameObject* go = world.createObject("Lonely");
    auto* s = go->addComponent<AudioSource>();
    s->setClip(audiotest::sine(440, 0.1), "generated/beep");
    s->play();
    EXPECT_TRUE(s->isPlaying());
    ASSERT_TRUE(world.getSystem<AudioSystem>());
    EXPECT_FALSE(world.getSystem<AudioSystem>()->device().audible());
    // 0.12 s passes the end of the 0.1 s clip: a silent device still keeps time.
    for (int i = 0; i < 6; ++i)
        world.frame(kStep);
    EXPECT_FALSE(s->isPlaying());
}
