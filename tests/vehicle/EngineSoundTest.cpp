// Engine pitch, silence in the garage, the crash sound and the horn.
#include <chrono>
#include <filesystem>
#include <thread>

#include <unistd.h>

#include "CarFixture.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/AudioTestUtil.h"
#include "platform/core/SceneFile.h"
#include "platform/physics/Collision.h"
#include "vehicle/VehicleAudio2017.h"
#include "vehicle/VehicleHorn.h"

using namespace cartest;
using namespace vehicle;
using eng::GameObject;
using eng::Vec3;

namespace {

TEST(EngineSound, PitchFollowsTheRevs) {
    CarWorld w;
    ASSERT_TRUE(w.spawn("Car_Hatchback"));
    auto* a = w.car->getComponent<VehicleAudio2017>();
    ASSERT_TRUE(a->audioSource);
    EXPECT_TRUE(a->audioSource->loop());
    EXPECT_EQ(a->audioSource->clip(), a->EngineSound);
    // The gear sound needs a source of its own; on the shared one it would take on the engine's
    // pitch and volume dips.
    EXPECT_TRUE(a->gearSource);
    EXPECT_NE(a->gearSource.get(), a->audioSource.get());
    EXPECT_EQ(a->gearSource->spatialBlend(), 0.0f);
    // Halfway between the ends: 0.4343 + (1.7 - 0.4343) * 0.5 = 1.06715.
    EXPECT_NEAR(VehicleAudio2017::ULerp(0.4343f, 1.7f, 0.5f), 1.06715f, 1e-5f);
    // Pitch rises through a gear and drops at the shift.
    w.hold(1, 0, false);
    float last = a->audioSource->pitch();
    int drops = 0, gear = w.ctrl->currentGear;
    // 720 frames, or 12 s at 60 frames a second, leave room for several upshifts.
    for (int i = 0; i < 60 * 12; ++i) {
        w.frame();
        float p = a->audioSource->pitch();
        // The expected pitch is rebuilt from the controller's current Revs on every frame, so a
        // pitch that lags the revs by a frame fails too. The cap applies before pitchMultiplier,
        // so the final pitch may exceed PitchMax when the multiplier is above 1.
        EXPECT_NEAR(p,
                    std::min(VehicleAudio2017::ULerp(a->PitchMin, a->PitchMax, w.ctrl->Revs), a->PitchMax) *
                        a->pitchMultiplier,
                    1e-5f);
        // The frame on which the gear number changes only updates gear; a fall in pitch counts as
        // a drop on the other frames. The 0.02 margin ignores small wobble: from 1.20, a fall to
        // 1.17 counts and one to 1.19 does not.
        if (w.ctrl->currentGear != gear) {
            gear = w.ctrl->currentGear;
        } else if (p < last - 0.02f) {
            ++drops;
        }
        last = p;
    }
    EXPECT_GT(w.ctrl->currentGear, 1);
    EXPECT_GE(drops, 1) << "the revs fall back after a shift";
}

TEST(EngineSound, GearDipsTheEngineVolume) {
    CarWorld w;
    ASSERT_TRUE(w.spawn("Car_Hatchback"));
    auto* src = w.car->getComponent<VehicleAudio2017>()->audioSource.get();
    w.hold(1, 0, false);
    float lowest = 1;
    // Runs up to and including the frame on which the car leaves gear 0, so both the dip and the
    // return to full volume must happen by then. The 30 s limit ends the loop if no shift comes;
    // lowest then has to reach 0.3 some other way or the test fails.
    while (w.ctrl->currentGear == 0 && w.time() < 30) {
        w.frame();
        lowest = std::min(lowest, src->volume());
    }
    EXPECT_FLOAT_EQ(lowest, 0.3f) << "upshift dips to 0.3";
    EXPECT_FLOAT_EQ(src->volume(), 1.0f);
}

TEST(EngineSound, SilentInTheGarage) {
    CarWorld w;
    std::string err;
    nlohmann::json doc = {{"objects", nlohmann::json::array()}};
    // The garage scene is put in place before the car is spawned, so the car's components start up
    // inside it.
    ASSERT_TRUE(eng::SceneFile::replaceScene(w.world, "VehicleGarage", doc, err)) << err;
    w.tw.frames(1);
    ASSERT_TRUE(w.spawn("Car_Hatchback"));
    auto* a = w.car->getComponent<VehicleAudio2017>();
    EXPECT_FALSE(a->enabled());
    EXPECT_FALSE(a->audioSource->isPlaying());
}

TEST(CrashSound, OnlyAboveTheCrashSpeedAndNotOverItself) {
    // One speed on each side of crashVelocity. The expectation is computed from the field, but
    // both outcomes are covered only while the threshold lies from 6 up to just under 16.
    for (float speed : {6.0f, 16.0f}) {
        CarWorld w;
        ASSERT_TRUE(w.spawn("Car_Hatchback"));
        GameObject* wall = w.world.createObject("Wall");
        wall->transform()->setPosition({0, 1, 12});
        wall->addComponent<eng::BoxCollider>()->setSize({20, 2, 1});
        auto* a = w.car->getComponent<VehicleAudio2017>();
        // With the input component off, the velocity set below is not mixed with throttle or brake
        // from it.
        w.input->setEnabled(false);
        w.body->setVelocity(w.car->transform()->forward() * speed);
        bool played = false;
        for (int i = 0; i < 120; ++i) {
            w.frame();
            // Collected over all frames, because the clip may start and finish before the loop
            // ends.
            played |= a->crashSound->isPlaying();
        }
        EXPECT_EQ(played, speed > a->crashVelocity) << speed << " m/s";
    }
    // Exactly at the crash speed: nothing.
    testing_support::TestWorld tw;
    registerAll();
    GameObject* car = tw.world.createObject("Car");
    auto* src = car->addComponent<eng::AudioSource>();
    auto* a = car->addComponent<VehicleAudio2017>();
    auto* crash = tw.world.createObject("Crash")->addComponent<eng::AudioSource>();
    crash->setClip("audio/crash.wav");
    crash->setPlayOnAwake(false);
    // Assigned before the first frame, so the component already has its crash source when it
    // starts up.
    a->crashSound = crash;
    tw.frames(1);
    (void)src;
    eng::Collision hit;
    // Calling the handler directly gives an exact impact speed, which a simulated crash could not.
    // The comparison is strict: 10 stays silent and 10.01 plays.
    hit.relativeVelocity = {0, 0, 10};
    a->onCollisionEnter(hit);
    EXPECT_FALSE(crash->isPlaying());
    hit.relativeVelocity = {0, 0, 10.01f};
    a->onCollisionEnter(hit);
    EXPECT_TRUE(crash->isPlaying());
    float t = crash->time();
    tw.frames(3);
    a->onCollisionEnter(hit);
    EXPECT_GE(crash->time(), t) << "a second impact does not restart it";
}

TEST(Horn, PlaysTheHornSourceOnceAndStopsIt) {
    testing_support::TestWorld tw;
    registerAll();
    GameObject* hs = tw.world.createObject("HornSource");
    auto* src = hs->addComponent<eng::AudioSource>();
    src->setClip("audio/horn.wav");
    src->setLoop(true);
    src->setPlayOnAwake(false);
    auto* horn = tw.world.createObject("Car")->addComponent<VehicleHorn>();
    horn->HornOn(); // before the first frame it has no source yet
    EXPECT_FALSE(src->isPlaying());
    tw.frames(1);
    // The test never assigns hornSource; the component finds the source itself during the first
    // frame.
    ASSERT_EQ(horn->hornSource.get(), src);
    horn->HornOn();
    EXPECT_TRUE(src->isPlaying());
    tw.frames(10);
    // Read after ten frames of playing, so a restart would show as a position that has fallen
    // back.
    float t = src->time();
    horn->HornOn();
    EXPECT_GE(src->time(), t) << "not restarted";
    horn->HornOff();
    EXPECT_FALSE(src->isPlaying());
    // Releasing a horn that is already silent must be harmless.
    horn->HornOff();
    EXPECT_FALSE(src->isPlaying());
}

// Through the wave back end: the pitch the revs give is the pitch that sounds.
TEST(EngineSoundOutput, WaveFileCarriesTheRevsPitch) {
    // The process id keeps test runs going on at the same time from writing to the same file.
    std::string path =
        (std::filesystem::temp_directory_path() / ("vehicle-engine-" + std::to_string(::getpid()) + ".wav"))
            .string();
    std::filesystem::remove(path);
    float pitches[2] = {0, 0};
    {
        // This scope destroys the world, and the audio device handed to it, before the file is
        // read back.
        CarWorld w;
        auto device = eng::AudioDevice::createWaveWriter(path);
        if (!device->audible())
            GTEST_SKIP() << "no wave writer here";
        eng::AudioSystem::install(w.world, std::move(device));
        ASSERT_TRUE(w.spawn("Car_Hatchback"));
        w.input->setEnabled(false);
        auto* a = w.car->getComponent<VehicleAudio2017>();
        // A pure tone in place of the engine clip, so its frequency can be read.
        a->audioSource->setClip(audiotest::sine(300, 4.0), "tone");
        a->audioSource->play();
        // Revs from the gear alone: the car stands still, the gearbox is held.
        w.ctrl->stopSequence("GearChanging");
        const int gears[2] = {0, 3};
        for (int phase = 0; phase < 2; ++phase) {
            w.ctrl->currentGear = gears[phase];
            w.ctrl->GearFactor = 0;
            for (int i = 0; i < 30; ++i) { // 0.6 s in real time
                // The step matches the 20 ms sleep, so game time keeps pace with the real time in
                // which the tone is recorded.
                w.tw.dt = 0.02f;
                w.frame();
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            pitches[phase] = a->audioSource->pitch();
        }
        a->audioSource->stop();
    }
    auto file = eng::AudioClip::loadFile(path);
    std::filesystem::remove(path);
    ASSERT_TRUE(file);
    auto left = audiotest::channel(*file, 0);
    int rate = file->sampleRate();
    // The last 1.2 s hold the two phases; read the middle of each.
    size_t end = left.size();
    // Trims the quiet tail, so end marks where the tone stopped; the slices below are measured
    // back from there.
    while (end > 0 && std::fabs(left[end - 1]) < 0.02f)
        --end;
    // Also protects the slices: with a shorter recording, end minus the offset could wrap below
    // zero.
    ASSERT_GT(end, size_t(rate * 1.2));
    // Both arguments are seconds before the end, the larger first. At 48000 samples a second,
    // slice(1.0, 0.7) covers 14400 samples.
    auto slice = [&](double from, double to) {
        return std::vector<float>(left.begin() + long(end - size_t(from * rate)),
                                  left.begin() + long(end - size_t(to * rate)));
    };
    // The first phase lies 1.2 to 0.6 s before the end and the second fills the last 0.6 s. Each
    // window starts 0.2 s into its phase and stops 0.1 s before it finishes, clear of the pitch
    // change.
    double f0 = audiotest::toneFrequency(slice(1.0, 0.7), rate);
    double f1 = audiotest::toneFrequency(slice(0.4, 0.1), rate);
    std::printf("engine tone: %.1f Hz at pitch %.3f, %.1f Hz at pitch %.3f\n", f0, pitches[0], f1,
                pitches[1]);
    // Playback pitch scales frequency, so pitch 1.5 should give 450 Hz, within 2 percent or 9 Hz.
    EXPECT_NEAR(f0, 300 * pitches[0], 300 * pitches[0] * 0.02);
    EXPECT_NEAR(f1, 300 * pitches[1], 300 * pitches[1] * 0.02);
    EXPECT_GT(pitches[1], pitches[0] * 2) << "gear 3's revs sound higher";
}

} // namespace

// H is the developer clear-all key in the menus' scenes: it must not honk, or
// honking there would also wipe the profile.
TEST(Horn, SoundsOnGOnlyNotOnTheClearAllKey) {
    testing_support::TestWorld tw;
    registerAll();
    auto* src = tw.world.createObject("HornSource")->addComponent<eng::AudioSource>();
    src->setClip("audio/horn.wav");
    src->setLoop(true);
    src->setPlayOnAwake(false);
    GameObject* car = tw.world.createObject("Car");
    car->addComponent<VehicleHorn>();
    car->addComponent<PlayerCarInput>();
    tw.frames(2);
    eng::Input& in = tw.world.input();

    in.setKey(eng::KeyCode::H, true);
    tw.frames(3);
    EXPECT_FALSE(src->isPlaying()) << "H honked";
    // H is released and a frame run, so the G check starts with no key held.
    in.setKey(eng::KeyCode::H, false);
    tw.frames(1);

    in.setKey(eng::KeyCode::G, true); // the keyboard's horn and the on-screen button's
    tw.frames(3);
    EXPECT_TRUE(src->isPlaying());
    in.setKey(eng::KeyCode::G, false);
    tw.frames(1);
    // The source loops, so it falls silent here only because the key was released.
    EXPECT_FALSE(src->isPlaying());
}
