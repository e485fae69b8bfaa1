// ktx_pack [--threads N] SRC_ROOT OUT_ROOT FOLDER...
// Writes an ETC2 KTX beside every PNG of each FOLDER (relative to SRC_ROOT)
// under OUT_ROOT, same relative path, ".ktx" for ".png": RGB8 when every
// pixel is opaque, RGBA8 with EAC alpha otherwise, full mip chain. Exits 1
// when a picture cannot be read or a file cannot be written.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "Etc2Encoder.h"
#include "platform/files/Files.h"
#include "platform/image/KtxFile.h"
#include "platform/image/PngCodec.h"
#include "platform/log/Log.h"

namespace {

bool opaque(const eng::Image& img) {
    for (size_t i = 3; i < img.pixels.size(); i += 4)
        if (img.pixels[i] != 255)
            return false;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    int threads = int(std::min(4u, std::max(1u, std::thread::hardware_concurrency())));
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--threads" && i + 1 < argc)
            threads = std::max(1, std::atoi(argv[++i]));
        else
            args.push_back(a);
    }
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: ktx_pack [--threads N] SRC_ROOT OUT_ROOT FOLDER...\n");
        return 2;
    }
    eng::Log::setMinLevel(eng::LogLevel::Warning);
    const std::string src = args[0], out = args[1];
    const auto start = std::chrono::steady_clock::now();
    size_t files = 0, pngBytes = 0, rgbaBytes = 0, ktxBytes = 0;
    bool failed = false;
    eng::Files::setAssetRoots({src});
    for (size_t f = 2; f < args.size(); ++f) {
        const std::string folder = args[f];
        std::vector<std::string> names = eng::Files::listAssets(folder, ".png");
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            const std::string rel = eng::Files::join(folder, name);
            const std::string path = eng::Files::join(src, rel);
            eng::Image img;
            std::string error;
            if (!eng::loadPngFile(path, img, eng::PngLimits::assets(), &error)) {
                std::fprintf(stderr, "ktx_pack: %s: %s\n", path.c_str(), error.c_str());
                failed = true;
                continue;
            }
            const eng::CompressedImage packed = ktx::compressImage(img, !opaque(img), true, threads);
            const std::string target = eng::Files::join(out, rel.substr(0, rel.size() - 4) + ".ktx");
            const std::string bytes = eng::writeKtx(packed);
            if (!eng::Files::writeFileAtomic(target, bytes, eng::Files::Sync::Cache, true)) {
                std::fprintf(stderr, "ktx_pack: cannot write %s\n", target.c_str());
                failed = true;
                continue;
            }
            ++files;
            if (auto size = eng::Files::readFile(path))
                pngBytes += size->size();
            // What the PNG costs on the GPU: RGBA8 and a third more for the mips.
            const size_t top = size_t(img.width) * size_t(img.height) * 4;
            rgbaBytes += top + top / 3;
            ktxBytes += packed.gpuBytes();
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf(
        "ktx_pack: %zu textures in %.2f s (%d threads): GPU bytes %zu as RGBA8, %zu as ETC2; PNG files "
        "%zu bytes\n",
        files, seconds, threads, rgbaBytes, ktxBytes, pngBytes);
    return failed ? 1 : 0;
}
