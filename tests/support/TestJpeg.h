#pragma once
// JPEG fixtures written with the library's own encoder, so a test shows the
// shape of file it needs without shipping binaries.
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

#include <cstdint>
#include <vector>

namespace testing_jpeg {

enum class Shape { Baseline, Progressive, Grey, Cmyk, ScanPerCoefficient };

// A picture whose left half is red and right half blue.
inline std::vector<uint8_t> encodeJpeg(int w, int h, Shape shape) {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buf, &size);
    c.image_width = JDIMENSION(w);
    c.image_height = JDIMENSION(h);
    c.input_components = shape == Shape::Grey ? 1 : shape == Shape::Cmyk ? 4 : 3;
    c.in_color_space = shape == Shape::Grey ? JCS_GRAYSCALE : shape == Shape::Cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    std::vector<jpeg_scan_info> scans;
    if (shape == Shape::Progressive)
        jpeg_simple_progression(&c);
    if (shape == Shape::ScanPerCoefficient) {
        // Legal, and each scan makes the decoder walk the whole picture again.
        scans.push_back({3, {0, 1, 2, 0}, 0, 0, 0, 0});
        for (int comp = 0; comp < 3; ++comp)
            for (int k = 1; k < 64; ++k)
                scans.push_back({1, {comp, 0, 0, 0}, k, k, 0, 0});
        c.scan_info = scans.data();
        c.num_scans = int(scans.size());
    }
    jpeg_start_compress(&c, TRUE);
    std::vector<uint8_t> row(size_t(w) * c.input_components);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &row[size_t(x) * c.input_components];
            bool left = x < w / 2;
            if (shape == Shape::Grey)
                p[0] = left ? 40 : 220;
            else if (shape == Shape::Cmyk)
                p[0] = p[1] = p[2] = p[3] = 100;
            else {
                p[0] = left ? 230 : 10;
                p[1] = 10;
                p[2] = left ? 10 : 230;
            }
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    std::vector<uint8_t> out(buf, buf + size);
    jpeg_destroy_compress(&c);
    std::free(buf);
    return out;
}

} // namespace testing_jpeg
