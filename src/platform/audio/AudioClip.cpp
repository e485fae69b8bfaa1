/*
 * Turns WAV and Ogg Vorbis bytes into interleaved 16-bit samples and builds a clip only after its
 * layout has passed the checks. loadFile reads a whole file and hands it to decode, which picks
 * decodeWav or decodeOgg by the first four bytes; fromSamples takes samples that already exist.
 * Failures go through refuse, which logs and returns null. A finished clip therefore has one or
 * two channels, a rate from kMinRate to kMaxRate, and between one and kMaxFrames whole frames.
 */
#include "platform/audio/AudioClip.h"

#include <cstring>
#include <fstream>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include "platform/log/Log.h"

namespace eng {
namespace {

constexpr int kMinRate = 1000;
constexpr int kMaxRate = 192000;

// Assembles the value in little-endian order, so host byte order and alignment do not matter: 44
// AC 00 00 gives 44100. The casts come before the shifts because a byte of 0x80 or more shifted by
// 24 would overflow an int.
uint32_t readU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t readU16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}

std::shared_ptr<AudioClip> refuse(const std::string& name, const char* why) {
    LOG_WARN("audio clip '%s' refused: %s", name.c_str(), why);
    return nullptr;
}

// Memory reader for libvorbisfile.
struct OggSource {
    const uint8_t* data;
    size_t size;
    size_t pos;
};
// Works like fread on the memory block: it copies what is left when less than the request remains,
// and returns 0 at the end. pos never exceeds size, so the subtraction for left cannot wrap.
size_t oggRead(void* dst, size_t size, size_t count, void* user) {
    auto* s = static_cast<OggSource*>(user);
    if (size == 0)
        return 0;
    size_t want = size * count;
    size_t left = s->size - s->pos;
    size_t n = want < left ? want : left;
    std::memcpy(dst, s->data + s->pos, n);
    s->pos += n;
    return n / size;
}
// Accepts targets from 0 up to and including size, and leaves pos alone when it refuses. With 1000
// bytes, SEEK_END and an offset of -100 lead to position 900.
int oggSeek(void* user, ogg_int64_t offset, int whence) {
    auto* s = static_cast<OggSource*>(user);
    ogg_int64_t base = whence == SEEK_SET   ? 0
                       : whence == SEEK_CUR ? ogg_int64_t(s->pos)
                                            : ogg_int64_t(s->size);
    ogg_int64_t to = base + offset;
    if (to < 0 || to > ogg_int64_t(s->size))
        return -1;
    s->pos = size_t(to);
    return 0;
}
long oggTell(void* user) {
    return long(static_cast<OggSource*>(user)->pos);
}

} // namespace

std::shared_ptr<AudioClip> AudioClip::fromSamples(std::string name, int sampleRate, int channels,
                                                  std::vector<int16_t> samples) {
    if (channels != 1 && channels != 2)
        return refuse(name, "only mono and stereo are supported");
    if (sampleRate < kMinRate || sampleRate > kMaxRate)
        return refuse(name, "sample rate out of range");
    // An odd number of samples in a stereo clip would leave half a frame at the end.
    if (samples.empty() || samples.size() % size_t(channels) != 0)
        return refuse(name, "no whole frames");
    if (samples.size() / size_t(channels) > kMaxFrames)
        return refuse(name, "too long");
    return std::shared_ptr<AudioClip>(
        new AudioClip(std::move(name), sampleRate, channels, std::move(samples)));
}

std::shared_ptr<AudioClip> AudioClip::loadFile(const std::string& path) {
    // Opening at the end makes tellg return the file size, which is checked against the limit
    // before any memory is allocated.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return refuse(path, "cannot open the file");
    std::streamoff size = in.tellg();
    if (size < 0)
        return refuse(path, "cannot read the file size");
    if (size_t(size) > kMaxFileBytes)
        return refuse(path, "file larger than the limit");
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size))
        return refuse(path, "read error");
    return decode(bytes.data(), bytes.size(), path);
}

std::shared_ptr<AudioClip> AudioClip::decode(const uint8_t* data, size_t size, const std::string& name) {
    if (data && size >= 4 && std::memcmp(data, "RIFF", 4) == 0)
        return decodeWav(data, size, name);
    if (data && size >= 4 && std::memcmp(data, "OggS", 4) == 0)
        return decodeOgg(data, size, name);
    return refuse(name, "neither a WAV nor an OGG file");
}

// Walks the RIFF chunks until it has both a format and a data chunk, in either order, and skips
// the others. The format values are therefore checked after the loop, once everything is known.
std::shared_ptr<AudioClip> AudioClip::decodeWav(const uint8_t* data, size_t size, const std::string& name) {
    if (!data || size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return refuse(name, "not a RIFF/WAVE file");
    int channels = 0, rate = 0, bits = 0, blockAlign = 0;
    bool haveFmt = false;
    const uint8_t* pcm = nullptr;
    size_t pcmBytes = 0;
    size_t pos = 12;
    while (pos + 8 <= size) {
        const uint8_t* chunk = data + pos;
        uint32_t chunkSize = readU32(chunk + 4);
        size_t body = pos + 8;
        // The loop condition guarantees that body is at most size, so this subtraction cannot
        // wrap, whereas body + chunkSize could where size_t has 32 bits.
        if (chunkSize > size - body)
            return refuse(name, "a chunk runs past the end of the file");
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (chunkSize < 16)
                return refuse(name, "format chunk too short");
            const uint8_t* f = data + body;
            uint16_t tag = readU16(f);
            channels = readU16(f + 2);
            // A stored rate too large for an int comes out negative on the usual platforms and
            // then fails the range check below.
            rate = int(readU32(f + 4));
            blockAlign = readU16(f + 12);
            bits = readU16(f + 14);
            if (tag == 0xFFFE) {
                // Extensible: the sub-format GUID starts with the plain format tag.
                if (chunkSize < 40)
                    return refuse(name, "extensible format chunk too short");
                tag = readU16(f + 24);
            }
            if (tag != 1)
                return refuse(name, "compressed or float WAV data is not supported");
            haveFmt = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            pcm = data + body;
            pcmBytes = chunkSize;
        }
        // RIFF pads chunks to an even length without counting the pad byte. A chunk of 5 bytes
        // with its body at 20 puts the next header at 26.
        pos = body + chunkSize + (chunkSize & 1u);
        if (haveFmt && pcm)
            break;
    }
    if (!haveFmt)
        return refuse(name, "no format chunk");
    if (!pcm)
        return refuse(name, "no data chunk");
    if (channels != 1 && channels != 2)
        return refuse(name, "only mono and stereo are supported");
    if (bits != 8 && bits != 16)
        return refuse(name, "only 8- and 16-bit PCM are supported");
    if (rate < kMinRate || rate > kMaxRate)
        return refuse(name, "sample rate out of range");
    // Bytes per frame must agree with the other fields, for example 4 for 16-bit stereo. The
    // sample loops below depend on it to stay inside the data chunk.
    if (blockAlign != channels * bits / 8)
        return refuse(name, "block alignment does not match the format");
    // Integer division drops an incomplete last frame: 10 bytes at 4 bytes per frame give 2
    // frames.
    size_t frames = pcmBytes / size_t(blockAlign);
    if (frames == 0)
        return refuse(name, "no audio frames");
    if (frames > kMaxFrames)
        return refuse(name, "too long");

    std::vector<int16_t> samples(frames * size_t(channels));
    if (bits == 8) {
        // 8-bit WAV samples are unsigned with silence at 128, so 128 becomes 0, 0 becomes -32768
        // and 255 becomes 32512.
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = int16_t((int(pcm[i]) - 128) << 8);
    } else {
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = int16_t(readU16(pcm + i * 2));
    }
    return std::shared_ptr<AudioClip>(new AudioClip(name, rate, channels, std::move(samples)));
}

// Decodes the whole stream into memory in small blocks. Once the stream is open, problems are
// noted in error instead of returned at once, so that every path passes through ov_clear.
std::shared_ptr<AudioClip> AudioClip::decodeOgg(const uint8_t* data, size_t size, const std::string& name) {
    if (!data || size < 4)
        return refuse(name, "not an OGG file");
    OggSource src{data, size, 0};
    // There is no close callback because the bytes belong to the caller.
    ov_callbacks cb{oggRead, oggSeek, nullptr, oggTell};
    OggVorbis_File vf;
    if (ov_open_callbacks(&src, &vf, nullptr, 0, cb) != 0)
        return refuse(name, "not a readable Vorbis stream");

    std::shared_ptr<AudioClip> result;
    const char* error = nullptr;
    vorbis_info* info = ov_info(&vf, -1);
    int channels = info ? info->channels : 0;
    long rate = info ? info->rate : 0;
    std::vector<int16_t> samples;
    if (channels != 1 && channels != 2) {
        error = "only mono and stereo are supported";
    } else if (rate < kMinRate || rate > kMaxRate) {
        error = "sample rate out of range";
    } else {
        ogg_int64_t total = ov_pcm_total(&vf, -1);
        // The announced total only sizes the reservation. It can be negative on failure, and the
        // loop enforces the limit on what is really decoded.
        if (total > 0 && size_t(total) <= kMaxFrames)
            samples.reserve(size_t(total) * size_t(channels));
        char buf[8192];
        int section = 0;
        for (;;) {
            // The arguments ask for little-endian, 2-byte, signed samples, which is the layout
            // readU16 expects. The result is in bytes over all channels, so 4096 bytes of stereo
            // are 2048 samples or 1024 frames.
            long n = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &section);
            if (n == 0)
                break;
            if (n == OV_HOLE)
                continue; // a gap in the stream; keep what follows
            if (n < 0) {
                error = "corrupt Vorbis data";
                break;
            }
            // An Ogg file may chain several streams, each with its own format, while a clip has a
            // single rate and channel count.
            vorbis_info* cur = ov_info(&vf, section);
            if (!cur || cur->channels != channels || cur->rate != rate) {
                error = "chained streams change format";
                break;
            }
            size_t count = size_t(n) / 2;
            if ((samples.size() + count) / size_t(channels) > kMaxFrames) {
                error = "too long";
                break;
            }
            const auto* bytes = reinterpret_cast<const uint8_t*>(buf);
            for (size_t i = 0; i < count; ++i)
                samples.push_back(int16_t(readU16(bytes + i * 2)));
        }
        if (!error) {
            samples.resize(samples.size() - samples.size() % size_t(channels));
            if (samples.empty())
                error = "no audio frames";
        }
    }
    ov_clear(&vf);
    if (error)
        return refuse(name, error);
    result.reset(new AudioClip(name, int(rate), channels, std::move(samples)));
    return result;
}

} // namespace eng
