#include <gtest/gtest.h>

#include <map>

#include "AudioTestUtil.h"
#include "platform/audio/AudioDevice.h"

using eng::AudioDevice;
using eng::Quat;
using eng::Vec3;

namespace {

constexpr float kStep = 0.02f;

// Frames of kStep until the voice stops playing, or -1 if it is still
// playing after `maxSeconds`.
int framesUntilSilent(AudioDevice& d, eng::VoiceId v, float maxSeconds) {
    for (int f = 1; f * kStep <= maxSeconds; ++f) {
        d.update(kStep);
        if (!d.isPlaying(v))
            return f;
    }
    return -1;
}

} // namespace

TEST(AudioDevice, NonLoopingClipEndsAfterItsLengthAtItsPitch) {
    struct Case {
        float pitch;
        int frames; // 1 s clip: frames of 0.02 s until is-playing turns false
    };
    // The play call's own frame does not count: the clip starts after it.
    const Case cases[] = {{1.0f, 50}, {2.0f, 25}, {0.5f, 100}, {1.25f, 40}};
    for (const auto& c : cases) {
        auto d = AudioDevice::createNull();
        auto v = d->createVoice();
        d->setClip(v, audiotest::sine(440, 1.0));
        d->setPitch(v, c.pitch);
        d->play(v);
        EXPECT_TRUE(d->isPlaying(v));
        d->update(kStep); // the frame that called play
        EXPECT_EQ(framesUntilSilent(*d, v, 5.0f), c.frames) << "pitch " << c.pitch;
        EXPECT_FLOAT_EQ(d->time(v), 0.0f);
    }
}

TEST(AudioDevice, PitchChangeMidwayMovesTheEnd) {
    auto d = AudioDevice::createNull();
    auto v = d->createVoice();
    d->setClip(v, audiotest::sine(440, 1.0));
    d->play(v);
    d->update(kStep);
    for (int i = 0; i < 25; ++i)
        d->update(kStep); // half the clip at pitch 1
    EXPECT_NEAR(d->time(v), 0.5f, 1e-4f);
    d->setPitch(v, 2.0f);
    EXPECT_EQ(framesUntilSilent(*d, v, 2.0f), 13); // 0.5 s of clip at 2x: 0.25 s, rounded up a frame
}

TEST(AudioDevice, LoopKeepsPlayingAndWrapsTime) {
    auto d = AudioDevice::createNull();
    auto v = d->createVoice();
    d->setClip(v, audiotest::sine(440, 0.5));
    d->setLoop(v, true);
    d->play(v);
    d->update(kStep);
    for (int i = 0; i < 40; ++i)
        d->update(kStep); // 0.8 s
    EXPECT_TRUE(d->isPlaying(v));
    EXPECT_NEAR(d->time(v), 0.3f, 1e-4f);
    d->setLoop(v, false);
    EXPECT_EQ(framesUntilSilent(*d, v, 2.0f), 10);
}

TEST(AudioDevice, PauseHoldsTimeStopAndPlayRestart) {
    auto d = AudioDevice::createNull();
    auto v = d->createVoice();
    d->setClip(v, audiotest::sine(440, 1.0));
    d->play(v);
    d->update(kStep);
    for (int i = 0; i < 10; ++i)
        d->update(kStep);
    d->pause(v);
    EXPECT_FALSE(d->isPlaying(v));
    EXPECT_TRUE(d->isPaused(v));
    for (int i = 0; i < 100; ++i)
        d->update(kStep);
    EXPECT_NEAR(d->time(v), 0.2f, 1e-4f);
    d->unpause(v);
    EXPECT_TRUE(d->isPlaying(v));
    EXPECT_EQ(framesUntilSilent(*d, v, 2.0f), 40);

    d->play(v);
    for (int i = 0; i < 10; ++i)
        d->update(kStep);
    d->play(v); // restarts from the beginning
    EXPECT_FLOAT_EQ(d->time(v), 0.0f);
    d->stop(v);
    EXPECT_FALSE(d->isPlaying(v));
    EXPECT_FALSE(d->isPaused(v));
}

TEST(AudioDevice, NothingToPlayWithoutAClipAndSwappingTheClipCutsIt) {
    auto d = AudioDevice::createNull();
    auto v = d->createVoice();
    d->play(v);
    EXPECT_FALSE(d->isPlaying(v));

    auto a = audiotest::sine(440, 1.0);
    auto b = audiotest::sine(660, 0.2);
    d->setClip(v, a);
    d->play(v);
    d->update(kStep);
    d->setClip(v, a); // same clip: no change
    EXPECT_TRUE(d->isPlaying(v));
    d->setClip(v, b);
    EXPECT_FALSE(d->isPlaying(v));
    d->play(v);
    d->update(kStep);
    EXPECT_EQ(framesUntilSilent(*d, v, 2.0f), 10);
}

TEST(AudioDevice, OneShotsOverlayWithoutTouchingTheClip) {
    auto d = AudioDevice::createNull();
    auto v = d->createVoice();
    auto loopClip = audiotest::sine(440, 1.0);
    auto shot = audiotest::sine(880, 0.3);
    d->setClip(v, loopClip);

    d->playOneShot(v, shot);
    EXPECT_TRUE(d->isPlaying(v));
    EXPECT_EQ(d->clip(v), loopClip);
    d->update(kStep);
    EXPECT_EQ(framesUntilSilent(*d, v, 2.0f), 15);

    // Over a playing clip, two one-shots at pitch 2 end after 0.15 s; the clip goes on.
    d->setPitch(v, 2.0f);
    d->setLoop(v, true);
    d->play(v);
    d->playOneShot(v, shot);
    d->playOneShot(v, shot);
    EXPECT_EQ(d->oneShotCount(v), 2u);
    d->update(kStep);
    for (int i = 0; i < 8; ++i)
        d->update(kStep);
    EXPECT_EQ(d->oneShotCount(v), 0u);
    EXPECT_TRUE(d->isPlaying(v));

    // Stop silences one-shots too; the pile is capped.
    for (size_t i = 0; i < AudioDevice::kMaxOneShotsPerVoice + 5; ++i)
        d->playOneShot(v, shot);
    EXPECT_EQ(d->oneShotCount(v), AudioDevice::kMaxOneShotsPerVoice);
    d->stop(v);
    EXPECT_EQ(d->oneShotCount(v), 0u);
    EXPECT_FALSE(d->isPlaying(v));
}

TEST(AudioDevice, StaleAndBadValuesAreHarmless) {
    auto d = AudioDevice::createNull();
    auto v = d->createVoice();
    d->setClip(v, audiotest::sine(440, 1.0));
    d->setVolume(v, 7.0f);
    EXPECT_FLOAT_EQ(d->volume(v), 1.0f);
    d->setVolume(v, NAN);
    EXPECT_FLOAT_EQ(d->volume(v), 1.0f);
    d->setPitch(v, -1.0f);
    EXPECT_FLOAT_EQ(d->pitch(v), 0.0f);
    d->setPitch(v, 100.0f);
    EXPECT_FLOAT_EQ(d->pitch(v), AudioDevice::kMaxPitch);
    d->setTime(v, 99.0f);
    EXPECT_LT(d->time(v), 1.0f);
    d->update(NAN);
    d->update(-1.0f);
    d->destroyVoice(v);
    EXPECT_FALSE(d->valid(v));
    d->play(v);
    d->playOneShot(v, audiotest::sine(440, 0.1));
    EXPECT_FALSE(d->isPlaying(v));
    // The freed slot goes to the next voice; the old handle still reaches nothing.
    auto fresh = d->createVoice();
    EXPECT_EQ(fresh.index(), v.index());
    EXPECT_NE(fresh, v);
    d->setClip(fresh, audiotest::sine(440, 1.0));
    d->setVolume(v, 0.25f);
    d->play(v);
    EXPECT_FLOAT_EQ(d->volume(fresh), 1.0f);
    EXPECT_FALSE(d->isPlaying(fresh));
}

TEST(AudioDevice, SpatialBlendMixesDistanceAndDirection) {
    auto d = AudioDevice::createNull();
    auto v = d->createVoice();
    d->setVolume(v, 0.8f);
    d->setPosition(v, {10, 0, 0});

    auto m = d->mixOf(v); // 2D: no attenuation, centred
    EXPECT_FLOAT_EQ(m.gain, 0.8f);
    EXPECT_EQ(m.direction, Vec3(0, 0, 1));

    d->setSpatialBlend(v, 1.0f);
    m = d->mixOf(v);
    EXPECT_NEAR(m.gain, 0.08f, 1e-6f);
    EXPECT_NEAR(m.direction.x, 1.0f, 1e-5f);

    d->setSpatialBlend(v, 0.5f);
    m = d->mixOf(v);
    EXPECT_NEAR(m.gain, 0.8f * 0.55f, 1e-6f);
    EXPECT_GT(m.direction.x, 0.1f);
    EXPECT_LT(m.direction.x, 0.99f);

    // Listener turned to face +X: a source ahead in the world is now to its left.
    d->setSpatialBlend(v, 1.0f);
    d->setPosition(v, {0, 0, 5});
    d->setListener({0, 0, 0}, Quat::euler(0, 90, 0));
    m = d->mixOf(v);
    EXPECT_NEAR(m.direction.x, -1.0f, 1e-5f);
    EXPECT_NEAR(m.gain, 0.8f / 5.0f, 1e-6f);

    d->setPosition(v, {0.2f, 0, 0.3f}); // inside the full-gain radius
    EXPECT_FLOAT_EQ(d->mixOf(v).gain, 0.8f);
    d->setPosition(v, {0, 0, 0}); // on the listener: centred, no NaN
    m = d->mixOf(v);
    EXPECT_TRUE(m.direction.isFinite());
    d->setPosition(v, {0, 0, 5000});
    EXPECT_NEAR(d->mixOf(v).gain, 0.8f / AudioDevice::kMaxDistance, 1e-7f);
}

namespace {
// Records what the device asks of its back end.
class RecordingOutput : public eng::AudioOutput {
  public:
    std::map<uint32_t, std::string> state; // channel -> "idle" / "playing" / "paused"
    std::map<uint32_t, eng::ChannelMix> mix;
    uint32_t next = 1;
    size_t released = 0;
    uint32_t acquireChannel() override {
        state[next] = "idle";
        return next++;
    }
    void releaseChannel(uint32_t c) override {
        state.erase(c);
        ++released;
    }
    void start(uint32_t c, const std::shared_ptr<const eng::AudioClip>&, double,
               const eng::ChannelMix& m) override {
        state[c] = "playing";
        mix[c] = m;
    }
    void apply(uint32_t c, const eng::ChannelMix& m) override { mix[c] = m; }
    void stop(uint32_t c) override { state[c] = "idle"; }
    void pause(uint32_t c) override { state[c] = "paused"; }
    void resume(uint32_t c) override { state[c] = "playing"; }
    void setMasterGain(float) override {}
};
} // namespace

TEST(AudioDevice, BackEndMirrorsThePlayState) {
    auto out = std::make_unique<RecordingOutput>();
    RecordingOutput* rec = out.get();
    AudioDevice d(std::move(out));
    auto v = d.createVoice();
    d.setClip(v, audiotest::sine(440, 0.2));
    d.play(v);
    ASSERT_EQ(rec->state.size(), 1u);
    uint32_t main = rec->state.begin()->first;
    EXPECT_EQ(rec->state[main], "playing");
    d.setPitch(v, 1.5f);
    EXPECT_FLOAT_EQ(rec->mix[main].pitch, 1.5f);

    d.playOneShot(v, audiotest::sine(880, 0.05));
    EXPECT_EQ(rec->state.size(), 2u);
    d.pause(v);
    for (auto& [c, s] : rec->state)
        EXPECT_EQ(s, "paused") << c;
    d.unpause(v);
    for (int i = 0; i < 5; ++i)
        d.update(kStep);
    EXPECT_EQ(rec->state.size(), 1u); // the one-shot ended and gave back its channel
    EXPECT_EQ(rec->state[main], "playing");
    for (int i = 0; i < 5; ++i)
        d.update(kStep);
    EXPECT_EQ(rec->state[main], "idle"); // the clip ran out (0.2 s at 1.5x)

    d.destroyVoice(v);
    EXPECT_TRUE(rec->state.empty());
    EXPECT_EQ(rec->released, 2u);
}
