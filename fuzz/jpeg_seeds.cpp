// Writes small JPEG seeds for fuzz_jpeg into the folder given: none ship with
// the game, and each coding shape (baseline, progressive, grey, restart
// markers, subsampled chroma) starts the fuzzer in a different corner.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

// A table in main drives the run: each row names an output file and its coding settings, and write
// encodes a computed 24x16 pattern with them through libjpeg. Rows are handled in order, and the
// first file that cannot be opened or closed ends the run with exit code 1, leaving earlier files
// in place. The folder must already exist.
struct Seed {
    const char* name;
    int components;
    bool progressive;
    int restartRows;
    bool subsample;
};

bool write(const std::string& path, const Seed& s) {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    // Set before jpeg_create_compress, which can already report errors. The standard handler exits
    // the process on a fatal error, so those never come back as false.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    jpeg_stdio_dest(&c, f);
    c.image_width = 24;
    c.image_height = 16;
    c.input_components = s.components;
    c.in_color_space = s.components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // Needs in_color_space, and resets the other coding parameters, so every setting below has to
    // follow it.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 80, TRUE);
    if (s.progressive)
        jpeg_simple_progression(&c);
    // Counted in MCU rows; 0 writes no markers. With 8x8 MCUs, 16 lines make two rows and so one
    // marker between them.
    c.restart_in_rows = s.restartRows;
    // The colour defaults sample luma 2x2 against chroma; 1x1 gives all three components full
    // resolution.
    if (s.components == 3 && !s.subsample)
        c.comp_info[0].h_samp_factor = c.comp_info[0].v_samp_factor = 1;
    jpeg_start_compress(&c, TRUE);
    std::vector<JSAMPLE> row(size_t(c.image_width) * s.components);
    for (JDIMENSION y = 0; y < c.image_height; ++y) {
        // Wraps at 256: in row 0, sample 6 is 222 and sample 7 is 259, stored as 3.
        for (size_t i = 0; i < row.size(); ++i)
            row[i] = JSAMPLE((i * 37 + y * 11) & 0xFF);
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    // Buffered bytes may only reach the disk here, so a full disk can show up as a failed close.
    return std::fclose(f) == 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: jpeg_seeds FOLDER\n");
        return 2;
    }
    const Seed seeds[] = {{"baseline.jpg", 3, false, 0, true},
                          {"progressive.jpg", 3, true, 0, true},
                          {"grey.jpg", 1, false, 0, false},
                          {"restarts.jpg", 3, false, 1, false},
                          {"grey_progressive.jpg", 1, true, 1, false}};
    for (const Seed& s : seeds)
        if (!write(std::string(argv[1]) + "/" + s.name, s))
            return 1;
    return 0;
}
