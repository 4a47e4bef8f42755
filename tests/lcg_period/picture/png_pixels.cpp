// Chunks, zlib, and the five row filters of PNG.
#include "png_pixels.h"

#include <zlib.h>

#include <cstdlib>

namespace pngtest {
namespace {

// Reads the four bytes at `at` as an unsigned big-endian number, the byte order PNG uses for chunk
// lengths and for the width and height in IHDR. Each byte goes through unsigned char first, so a
// byte of 0x80 or more does not sign-extend into the higher bits. The caller must leave four bytes
// from `at`.
std::uint32_t BigEndian(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
}

// Of left a, above b and upper-left c, returns the one nearest to a + b - c, ties going to a, then
// to b. For example, a = 10, b = 20, c = 15 gives p = 15, pa = 5, pb = 5, pc = 0, so c.
int Paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

}  // namespace

// Lays each colour channel over white by its alpha: channel·alpha/255 plus the white share
// 255·(255 - alpha)/255, with integer division. Alpha 0 gives 255 a channel, 765 in all. For
// example, a channel of 0 at alpha 128 gives (0 + 255·127)/255 = 127. x and y must lie inside
// width and height.
unsigned Image::Brightness(unsigned x, unsigned y) const {
    const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    const unsigned alpha = p[3];
    unsigned sum = 0;
    for (int i = 0; i < 3; ++i) sum += (p[i] * alpha + 255 * (255 - alpha)) / 255;
    return sum;
}

std::optional<Image> DecodePng(const std::string& bytes) {
    if (bytes.size() < 8 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return std::nullopt;
    Image image;
    unsigned channels = 0;
    std::string compressed;
    // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, so 12 + length bytes;
    // the CRC is not checked. IDAT data is joined because one zlib stream can span several chunks,
    // and other chunk types are passed over. The loop stops once fewer than 12 bytes remain.
    for (std::size_t at = 8; at + 12 <= bytes.size();) {
        const std::uint32_t length = BigEndian(bytes, at);
        const std::string type = bytes.substr(at + 4, 4);
        if (at + 12 + length > bytes.size()) return std::nullopt;
        if (type == "IHDR") {
            image.width = BigEndian(bytes, at + 8);
            image.height = BigEndian(bytes, at + 12);
            // The IHDR data starts at at + 8: width, height, then depth at +8, colour type at +9
            // and interlace at +12 within it. Only 8-bit RGB (2) or RGBA (6) without interlacing
            // is accepted.
            const int depth = bytes[at + 16], colour = bytes[at + 17], interlace = bytes[at + 20];
            if (depth != 8 || interlace != 0 || (colour != 2 && colour != 6)) return std::nullopt;
            channels = colour == 6 ? 4 : 3;
        } else if (type == "IDAT") {
            compressed += bytes.substr(at + 8, length);
        }
        at += 12 + length;
    }
    if (channels == 0) return std::nullopt;
    const std::size_t stride = static_cast<std::size_t>(image.width) * channels;
    // Each scanline starts with one filter byte, so the inflated data must be exactly (stride +
    // 1)·height bytes. A stream that inflates to any other size is refused.
    std::vector<std::uint8_t> raw((stride + 1) * image.height);
    uLongf rawSize = raw.size();
    if (uncompress(raw.data(), &rawSize, reinterpret_cast<const Bytef*>(compressed.data()), compressed.size()) != Z_OK ||
        rawSize != raw.size())
        return std::nullopt;
    // previous starts as zeros because PNG treats the row above the first row as zero.
    std::vector<std::uint8_t> previous(stride, 0), row(stride);
    image.rgba.resize(static_cast<std::size_t>(image.width) * image.height * 4);
    for (unsigned y = 0; y < image.height; ++y) {
        const std::uint8_t filter = raw[y * (stride + 1)];
        const std::uint8_t* in = &raw[y * (stride + 1) + 1];
        for (std::size_t i = 0; i < stride; ++i) {
            // a is the same channel of the pixel to the left in the row being decoded, and c is
            // the one above that. Both are 0 for the first pixel of a row.
            const int a = i >= channels ? row[i - channels] : 0, b = previous[i],
                      c = i >= channels ? previous[i - channels] : 0;
            int predictor = 0;
            switch (filter) {
                case 0: predictor = 0; break;
                case 1: predictor = a; break;
                case 2: predictor = b; break;
                case 3: predictor = (a + b) / 2; break;
                case 4: predictor = Paeth(a, b, c); break;
                default: return std::nullopt;
            }
            // The cast to uint8_t wraps the sum modulo 256, which undoes the encoder's
            // subtraction.
            row[i] = static_cast<std::uint8_t>(in[i] + predictor);
        }
        for (unsigned x = 0; x < image.width; ++x) {
            std::uint8_t* out = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
            for (unsigned k = 0; k < channels; ++k) out[k] = row[x * channels + k];
            if (channels == 3) out[3] = 255;
        }
        // The swap makes the decoded row next row's previous. The old previous buffer is
        // overwritten as the next row is decoded.
        previous.swap(row);
    }
    return image;
}

}  // namespace pngtest
