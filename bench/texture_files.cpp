/*
 * Generates uncompressed Targa pictures and reads them back with as little work as possible.
 * WriteTextureFile puts an 18-byte header before the pixels, and ReadAndSwap skips exactly that
 * many bytes without parsing them, so it takes size and depth from the same TextureFile the
 * picture was written with. The caller fills in the path before either call.
 */
#include "bench/texture_files.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

const long HEADER_SIZE = 18;

std::size_t PixelBytes(const TextureFile &texture)
{
    // The cast comes first so that the product is computed in size_t: 2048 x 2048 at 32 bits gives
    // 16777216 bytes.
    return static_cast<std::size_t>(texture.width) * texture.height * (texture.bitsPerPixel / 8);
}

}  // namespace

std::vector<TextureFile> BenchTextures()
{
    return {{"rgb24_256", 256, 256, 24, ""},
            {"rgb24_1024", 1024, 1024, 24, ""},
            {"rgb24_2048", 2048, 2048, 24, ""},
            {"rgba32_2048", 2048, 2048, 32, ""}};
}

bool WriteTextureFile(const TextureFile &texture)
{
    const int bytesPerPixel = texture.bitsPerPixel / 8;
    // Type 2 is uncompressed true colour. Sizes are stored low byte first, so 1024 becomes 0, 4.
    // The last byte gives the number of alpha bits.
    std::vector<uint8_t> bytes = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                  static_cast<uint8_t>(texture.width & 0xff),
                                  static_cast<uint8_t>(texture.width >> 8),
                                  static_cast<uint8_t>(texture.height & 0xff),
                                  static_cast<uint8_t>(texture.height >> 8),
                                  static_cast<uint8_t>(texture.bitsPerPixel),
                                  static_cast<uint8_t>(bytesPerPixel == 4 ? 8 : 0)};
    for (int y = 0; y < texture.height; ++y) {
        for (int x = 0; x < texture.width; ++x) {
            for (int channel = 0; channel < bytesPerPixel; ++channel) {
                // The cast below keeps the low eight bits. At x = 1, y = 2 the first three
                // channels are 10, 9 and 8.
                const int value = x * (channel + 1) + y * (3 - channel) + (x ^ y);
                bytes.push_back(static_cast<uint8_t>(value));
            }
        }
    }
    std::FILE *file = std::fopen(texture.path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose comes first so that the file is closed even after a short write; its result counts
    // because buffered bytes may fail only then.
    return std::fclose(file) == 0 && written;
}

uint8_t *ReadAndSwap(const TextureFile &texture)
{
    const std::size_t size = PixelBytes(texture);
    const std::size_t bytesPerPixel = static_cast<std::size_t>(texture.bitsPerPixel / 8);
    std::FILE *file = std::fopen(texture.path.c_str(), "rb");
    if (file == nullptr)
        return nullptr;
    uint8_t *block = static_cast<uint8_t *>(std::malloc(size));
    // A short file fails here too, so the caller never gets a partly filled block.
    const bool read = block != nullptr && std::fseek(file, HEADER_SIZE, SEEK_SET) == 0 &&
                      std::fread(block, 1, size, file) == size;
    std::fclose(file);
    if (!read) {
        std::free(block);
        return nullptr;
    }
    // Turns the file's blue-green-red order into red-green-blue; a fourth byte, alpha, stays in
    // place.
    for (std::size_t at = 0; at + 2 < size; at += bytesPerPixel)
        std::swap(block[at], block[at + 2]);
    return block;
}
