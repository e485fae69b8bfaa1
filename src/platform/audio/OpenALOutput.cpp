/*
 * Makes the device's channels audible through OpenAL, on the system output or into a WAV file. A
 * channel number is the OpenAL source name itself, with 0 meaning none. start finds or uploads the
 * clip's buffer, attaches it, applies the mix and plays; released sources wait in a free list, and
 * endFrame deletes buffers whose clips are gone. The choice between system and wave output is held
 * in process-wide variables, set by the first open. A wave file is written under a temporary name
 * and moved to its requested path by the destructor.
 */
#include "platform/audio/OpenALOutput.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/audio/AudioClip.h"
#include "platform/log/Log.h"

namespace eng {
namespace {

// OpenAL Soft reads its configuration once per process, at the first device
// it opens; from then on the back end and the wave file name are fixed.
enum class BackendChoice { Unset, System, WaveWriter };
BackendChoice g_choice = BackendChoice::Unset;
// Both paths stay the same for the life of the process, so successive wave writers use the same
// temporary file.
std::string g_waveDir;
std::string g_waveTempFile;
// All writers share that temporary file, so only one may be open at a time.
bool g_waveWriterOpen = false;

// Must run before the first device is opened, since the settings are not read again afterwards.
// The process id in the directory name keeps programs running side by side apart.
bool configureWaveWriter() {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path dir = fs::temp_directory_path(ec) / ("parking-audio-" + std::to_string(::getpid()));
    fs::create_directories(dir, ec);
    if (ec) {
        LOG_ERROR("audio: cannot create '%s': %s", dir.c_str(), ec.message().c_str());
        return false;
    }
    g_waveDir = dir.string();
    fs::path conf = dir / "alsoft.conf";
    g_waveTempFile = (dir / "out.wav").string();
    std::ofstream out(conf);
    out << "[general]\ndrivers = wave\nfrequency = 44100\nchannels = stereo\nsample-type = int16\n"
           "hrtf = false\n\n[wave]\nfile = "
        << g_waveTempFile << "\n";
    // Closing first flushes the text, so the check below also catches a write that fails at the
    // end, such as on a full disk.
    out.close();
    if (!out) {
        LOG_ERROR("audio: cannot write '%s'", conf.c_str());
        return false;
    }
    ::setenv("ALSOFT_CONF", conf.c_str(), 1);
    ::setenv("ALSOFT_DRIVERS", "wave", 1);
    return true;
}

} // namespace

// Needs its context to be current already, because the distance and Doppler settings apply to the
// current context. The device name is used in logs and by openWaveWriter to check which back end
// was opened.
OpenALOutput::OpenALOutput(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {
    const ALCchar* name = nullptr;
    if (alcIsExtensionPresent(device_, "ALC_ENUMERATE_ALL_EXT"))
        name = alcGetString(device_, ALC_ALL_DEVICES_SPECIFIER);
    if (!name)
        name = alcGetString(device_, ALC_DEVICE_SPECIFIER);
    deviceName_ = name ? name : "";
    // Distance and direction come resolved from the device; sources only pan.
    alDistanceModel(AL_NONE);
    alDopplerFactor(0.0f);
}

// Opens the device, then the context, and undoes whatever succeeded if a later step fails. The
// purpose text is used only in log lines.
std::unique_ptr<OpenALOutput> OpenALOutput::open(const char* purpose) {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        LOG_WARN("audio: OpenAL could not open %s", purpose);
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        LOG_WARN("audio: OpenAL could not create a context on %s", purpose);
        if (context)
            alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    return std::unique_ptr<OpenALOutput>(new OpenALOutput(device, context));
}

std::unique_ptr<OpenALOutput> OpenALOutput::openDefault() {
    if (g_choice == BackendChoice::WaveWriter)
        LOG_WARN("audio: this process already renders to a wave file; the default output goes there too");
    // Set before the attempt, so even a failed open rules out a wave writer later in this process.
    if (g_choice == BackendChoice::Unset)
        g_choice = BackendChoice::System;
    auto out = open("the default output device");
    if (out)
        LOG_INFO("audio: playing through '%s'", out->deviceName_.c_str());
    return out;
}

std::unique_ptr<OpenALOutput> OpenALOutput::openWaveWriter(const std::string& path) {
    if (g_choice == BackendChoice::System) {
        LOG_ERROR("audio: cannot write '%s': this process already opened the system output", path.c_str());
        return nullptr;
    }
    if (g_waveWriterOpen) {
        LOG_ERROR("audio: cannot write '%s': another wave writer is open", path.c_str());
        return nullptr;
    }
    if (g_choice == BackendChoice::Unset) {
        // The choice stays Unset if the configuration cannot be written, so a later call can try
        // again.
        if (!configureWaveWriter())
            return nullptr;
        g_choice = BackendChoice::WaveWriter;
    } else {
        // The previous writer's destructor removed the directory, but the library still writes to
        // the path it was first given.
        std::error_code ec;
        std::filesystem::create_directories(g_waveDir, ec);
    }
    auto out = open("the wave file writer");
    // The library has read its configuration by now.
    std::error_code ec;
    std::filesystem::remove(std::filesystem::path(g_waveDir) / "alsoft.conf", ec);
    if (!out)
        return nullptr;
    // Returning here destroys the output while moveOutputTo_ is still empty, so its destructor
    // neither moves a file nor touches g_waveWriterOpen.
    if (out->deviceName_.find("Wave") == std::string::npos) {
        LOG_ERROR("audio: expected the wave file writer, OpenAL opened '%s'", out->deviceName_.c_str());
        return nullptr;
    }
    // A non-empty target also tells the destructor that this output is the wave writer.
    out->moveOutputTo_ = path;
    g_waveWriterOpen = true;
    return out;
}

// False leaves the device running. That is enough to go silent, because AudioDevice::suspendAll
// has paused the channels before calling this.
bool OpenALOutput::suspendDevice() {
    if (!alcIsExtensionPresent(device_, "ALC_SOFT_pause_device")) {
        LOG_WARN("audio: '%s' cannot pause; its channels are paused one by one", deviceName_.c_str());
        return false;
    }
    // Extension functions are looked up at run time and the result may be null.
    auto pause = reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(device_, "alcDevicePauseSOFT"));
    if (!pause)
        return false;
    // Reading the error clears it, so the check after the call sees only what pausing caused.
    alcGetError(device_);
    pause(device_);
    const ALCenum error = alcGetError(device_);
    if (error != ALC_NO_ERROR) {
        LOG_WARN("audio: pausing '%s' failed (ALC error 0x%x)", deviceName_.c_str(), unsigned(error));
        return false;
    }
    return true;
}

void OpenALOutput::resumeDevice() {
    auto resume = reinterpret_cast<LPALCDEVICERESUMESOFT>(alcGetProcAddress(device_, "alcDeviceResumeSOFT"));
    if (!resume)
        return;
    alcGetError(device_);
    resume(device_);
    if (const ALCenum error = alcGetError(device_); error != ALC_NO_ERROR)
        LOG_WARN("audio: resuming '%s' failed (ALC error 0x%x)", deviceName_.c_str(), unsigned(error));
}

// Expects channels to have been released, as the AudioDevice destructor does, since only sources
// in the free list are deleted. Sources go before buffers because OpenAL refuses to delete a
// buffer still attached to a source. The context is made non-current before it is destroyed, and
// the device is closed last.
OpenALOutput::~OpenALOutput() {
    alcMakeContextCurrent(context_);
    for (unsigned s : freeSources_)
        alDeleteSources(1, &s);
    for (auto& [clip, b] : buffers_)
        alDeleteBuffers(1, &b.id);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
    // Runs after the device is closed, when the library has finished with the file.
    if (!moveOutputTo_.empty()) {
        g_waveWriterOpen = false;
        std::error_code ec;
        std::filesystem::rename(g_waveTempFile, moveOutputTo_, ec);
        if (ec) {
            // A rename cannot cross file systems, for example from a temporary mount to a home
            // directory, so the file is copied instead. The copy resets ec, so the message below
            // reports only a failure of both.
            std::filesystem::copy_file(g_waveTempFile, moveOutputTo_,
                                       std::filesystem::copy_options::overwrite_existing, ec);
            std::filesystem::remove(g_waveTempFile);
        }
        if (ec)
            LOG_ERROR("audio: cannot place the wave file at '%s': %s", moveOutputTo_.c_str(),
                      ec.message().c_str());
        std::filesystem::remove_all(g_waveDir, ec);
    }
}

// Reuses a released source before creating one. sourceCount_ counts the sources ever created and
// does not drop on release, since those stay available in the free list.
uint32_t OpenALOutput::acquireChannel() {
    if (!freeSources_.empty()) {
        unsigned s = freeSources_.back();
        freeSources_.pop_back();
        return s;
    }
    if (sourceCount_ >= kMaxChannels)
        return 0;
    alGetError();
    ALuint s = 0;
    alGenSources(1, &s);
    if (alGetError() != AL_NO_ERROR || s == 0)
        return 0;
    ++sourceCount_;
    // Positions count from the listener, so the direction set in apply works directly as a
    // position around the origin.
    alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(s, AL_ROLLOFF_FACTOR, 0.0f);
    return s;
}

void OpenALOutput::releaseChannel(uint32_t channel) {
    if (!channel)
        return;
    // Detaching lets the clip's buffer be deleted while the source waits for reuse.
    detach(channel);
    freeSources_.push_back(channel);
}

// The source is stopped first because OpenAL rejects a buffer change on a playing or paused
// source.
void OpenALOutput::detach(unsigned source) {
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
}

// Each clip is uploaded once and shared by the channels that play it. Entries are keyed by address
// and keep a weak reference, so the cache does not keep a clip alive.
unsigned OpenALOutput::bufferFor(const std::shared_ptr<const AudioClip>& clip) {
    auto it = buffers_.find(clip.get());
    if (it != buffers_.end()) {
        if (it->second.clip.lock() == clip)
            return it->second.id;
        // A freed clip's address came back for a new one.
        alDeleteBuffers(1, &it->second.id);
        buffers_.erase(it);
    }
    alGetError();
    ALuint id = 0;
    alGenBuffers(1, &id);
    ALenum format = clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    // OpenAL takes the size in bytes: one second of stereo at 44100 Hz is 88200 samples, or 176400
    // bytes.
    alBufferData(id, format, clip->samples().data(), ALsizei(clip->samples().size() * sizeof(int16_t)),
                 clip->sampleRate());
    if (ALenum err = alGetError(); err != AL_NO_ERROR) {
        LOG_WARN("audio: OpenAL refused clip '%s' (error 0x%x)", clip->name().c_str(), unsigned(err));
        if (id)
            alDeleteBuffers(1, &id);
        // A refused clip is not stored, so the next start tries the upload again.
        return 0;
    }
    buffers_[clip.get()] = Buffer{clip, id};
    return id;
}

void OpenALOutput::start(uint32_t channel, const std::shared_ptr<const AudioClip>& clip, double offsetSeconds,
                         const ChannelMix& mix) {
    if (!channel || !clip)
        return;
    unsigned buffer = bufferFor(clip);
    alSourceStop(channel);
    alSourcei(channel, AL_BUFFER, ALint(buffer));
    // With no buffer the channel stays silent, while the device goes on timing the sound.
    if (!buffer)
        return;
    // Mix and offset are set before playing, so the first audible samples already have the right
    // gain, direction and position.
    apply(channel, mix);
    if (offsetSeconds > 0.0)
        alSourcef(channel, AL_SEC_OFFSET, float(offsetSeconds));
    alSourcePlay(channel);
}

void OpenALOutput::apply(uint32_t channel, const ChannelMix& mix) {
    if (!channel)
        return;
    alSourcef(channel, AL_GAIN, mix.gain);
    alSourcef(channel, AL_PITCH, mix.pitch);
    alSourcei(channel, AL_LOOPING, mix.loop ? AL_TRUE : AL_FALSE);
    // OpenAL faces -Z and is right-handed; the engine faces +Z.
    alSource3f(channel, AL_POSITION, mix.direction.x, mix.direction.y, -mix.direction.z);
}

void OpenALOutput::stop(uint32_t channel) {
    if (channel)
        detach(channel);
}
void OpenALOutput::pause(uint32_t channel) {
    if (channel)
        alSourcePause(channel);
}
void OpenALOutput::resume(uint32_t channel) {
    if (!channel)
        return;
    ALint state = 0;
    alGetSourcei(channel, AL_SOURCE_STATE, &state);
    // alSourcePlay restarts a source that is already playing and replays one that has finished, so
    // only a paused source is continued.
    if (state == AL_PAUSED)
        alSourcePlay(channel);
}

void OpenALOutput::setMasterGain(float gain) {
    // Listener gain scales all sources at once, on top of the gain set for each channel.
    alListenerf(AL_GAIN, gain);
}

// Runs after the device has pushed its mixes. Channels of ended or replaced clips are detached by
// then, so buffers of expired clips can be deleted.
void OpenALOutput::endFrame() {
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        if (it->second.clip.expired()) {
            alDeleteBuffers(1, &it->second.id);
            it = buffers_.erase(it);
        } else {
            ++it;
        }
    }
    // Picks up errors left by the frame's unchecked calls. Only the first is logged, so a lasting
    // fault does not fill the log every frame.
    if (ALenum err = alGetError(); err != AL_NO_ERROR && !warnedError_) {
        LOG_WARN("audio: OpenAL reported error 0x%x", unsigned(err));
        warnedError_ = true;
    }
}

} // namespace eng
