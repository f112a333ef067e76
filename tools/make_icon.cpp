// Writes the application icon of one size as a PNG: the program's own texture, scaled down by
// averaging, the right way up.
// Usage: make_icon TEXTURE SIZE OUTPUT
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "image/targa_image.h"

namespace {

const int LARGEST_ICON = 1024;

// The picture's pixels as red-green-blue rows, top row first.
std::vector<uint8_t> Scaled(const TargaImage &image, int size)
{
    const int channels = image.bitsPerPixel / 8;
    std::vector<uint8_t> icon;
    icon.reserve(static_cast<std::size_t>(size) * size * 3);
    for (int y = 0; y < size; ++y) {
        // Source rows and columns whose centres fall in this icon pixel; at least one of each.
        const int top = y * image.height / size;
        // From 256 rows to 48, icon row 0 averages rows 0 to 4 and row 1 rows 5 to 9. Enlarging to
        // 1024 would give empty ranges, so the maximum keeps one row and each source row serves
        // four icon rows.
        const int bottom = std::max(top + 1, (y + 1) * image.height / size);
        for (int x = 0; x < size; ++x) {
            const int left = x * image.width / size;
            const int right = std::max(left + 1, (x + 1) * image.width / size);
            long sum[3] = {0, 0, 0};
            for (int row = top; row < bottom; ++row) {
                // The reader keeps the bottom row first.
                const uint8_t *line = image.pixels + static_cast<std::size_t>(image.height - 1 - row) *
                                                         image.width * channels;
                for (int column = left; column < right; ++column) {
                    // Grey repeats its one byte for all three colours; a fourth channel is left
                    // out of the sum.
                    for (int channel = 0; channel < 3; ++channel)
                        sum[channel] += line[column * channels + (channels == 1 ? 0 : channel)];
                }
            }
            const long count = static_cast<long>(bottom - top) * (right - left);
            // Adding half the count rounds to nearest: a sum of 10 over 4 pixels gives (10 + 2) /
            // 4 = 3, where plain division gives 2.
            for (long channel : sum)
                icon.push_back(static_cast<uint8_t>((channel + count / 2) / count));
        }
    }
    return icon;
}

// Returns 1 when the whole file was written and 0 after reporting an error. The pixels must be
// size rows of size tightly packed RGB triples.
int WritePng(const char *fileName, const std::vector<uint8_t> &pixels, int size)
{
    std::FILE *file = std::fopen(fileName, "wb");
    if (file == nullptr) {
        std::perror(fileName);
        return 0;
    }
    // libpng needs the structure zeroed and its version set before the write call.
    png_image png = {};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(size);
    png.height = static_cast<png_uint_32>(size);
    png.format = PNG_FORMAT_RGB;
    // The row stride of 0 lets libpng work it out from the width, as the rows have no padding.
    const int written = png_image_write_to_stdio(&png, file, 0, pixels.data(), 0, nullptr);
    // The file is closed whether or not the write succeeded, and a failed close counts too. Either
    // way the partial file is removed, so no broken icon stays behind.
    if (std::fclose(file) != 0 || !written) {
        std::fprintf(stderr, "%s: %s\n", fileName, written ? "cannot be written" : png.message);
        std::remove(fileName);
        return 0;
    }
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_icon TEXTURE SIZE OUTPUT\n");
        return 2;
    }
    // Text that does not start with a number gives 0, which the range check refuses.
    const int size = std::atoi(argv[2]);
    if (size < 1 || size > LARGEST_ICON) {
        std::fprintf(stderr, "make_icon: size %s is not between 1 and %d\n", argv[2], LARGEST_ICON);
        return 2;
    }
    // Zeroed so that the pointer test below can tell whether there are pixels to free.
    TargaImage image = {};
    if (!LoadTargaImage(argv[1], &image) || image.width < 1 || image.height < 1) {
        std::fprintf(stderr, "make_icon: %s is not a picture the program takes\n", argv[1]);
        if (image.pixels != nullptr)
            std::free(image.pixels);
        return 1;
    }
    const std::vector<uint8_t> icon = Scaled(image, size);
    // The icon holds its own copy of the colours, so the source can go before the write.
    std::free(image.pixels);
    // WritePng's 1 for success becomes exit status 0; status 2 is kept for wrong arguments.
    return WritePng(argv[3], icon, size) ? 0 : 1;
}
