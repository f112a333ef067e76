#include "image/targa_image.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

const uint8_t TYPE_TRUE_COLOUR = 2;
const uint8_t TYPE_GREY = 3;
const uint8_t COLOUR_MAP_PRESENT = 1;
const long HEADER_SIZE = 18;

const uint8_t DESCRIPTOR_ALPHA_BITS = 0x0f;
const uint8_t DESCRIPTOR_RIGHT_TO_LEFT = 0x10;
const uint8_t DESCRIPTOR_TOP_TO_BOTTOM = 0x20;
const uint8_t DESCRIPTOR_INTERLEAVING = 0xc0;

// The swap works on groups of 16 three-byte or 12 four-byte pixels, so that one table of byte
// masks serves every group and every chunk starts on a pixel.
const std::size_t SWAP_GROUP = 48;
// Pixels come in chunks small enough to be swapped while they are still in the cache.
const std::size_t CHUNK_SIZE = 2048 * SWAP_GROUP;
// The swap reads two bytes before and after each byte it writes (and masks them out); the
// margins keep those reads inside the buffer.
const std::size_t CHUNK_MARGIN = 64;
const std::size_t PAGE_SIZE = 4096;

// Per byte of a group: whether it stays, takes the byte two ahead (red into blue's place) or the
// byte two behind (blue into red's place).
struct SwapMasks {
    uint8_t keep[SWAP_GROUP];
    uint8_t fromAhead[SWAP_GROUP];
    uint8_t fromBehind[SWAP_GROUP];
};

constexpr SwapMasks MakeSwapMasks(std::size_t bytesPerPixel)
{
    SwapMasks masks{};
    for (std::size_t i = 0; i < SWAP_GROUP; ++i) {
        const std::size_t channel = i % bytesPerPixel;
        masks.keep[i] = channel == 1 || channel == 3 ? 0xff : 0;
        masks.fromAhead[i] = channel == 0 ? 0xff : 0;
        masks.fromBehind[i] = channel == 2 ? 0xff : 0;
    }
    return masks;
}

constexpr SwapMasks SWAP_MASKS_24 = MakeSwapMasks(3);
constexpr SwapMasks SWAP_MASKS_32 = MakeSwapMasks(4);

// Room for a chunk at any offset within a page, see PlaceChunk.
alignas(64) uint8_t chunkBuffer[CHUNK_MARGIN + PAGE_SIZE + CHUNK_SIZE + CHUNK_MARGIN];

// A short read leaves the field as it was. Fields are little-endian, as is every host this runs on.
template <typename Field>
bool ReadField(std::FILE *file, Field *field)
{
    Field value;
    if (std::fread(&value, sizeof value, 1, file) != 1)
        return false;
    *field = value;
    return true;
}

bool IsAcceptedDepth(uint8_t imageType, uint8_t bitsPerPixel)
{
    if (imageType == TYPE_TRUE_COLOUR)
        return bitsPerPixel == 24 || bitsPerPixel == 32;
    return bitsPerPixel == 8;
}

bool IsAcceptedDescriptor(uint8_t descriptor, uint8_t bitsPerPixel)
{
    if (descriptor & DESCRIPTOR_INTERLEAVING)
        return false;
    const uint8_t alphaBits = descriptor & DESCRIPTOR_ALPHA_BITS;
    return alphaBits == 0 || (bitsPerPixel == 32 && alphaBits == 8);
}

bool IsColourMapEntrySize(uint8_t bits)
{
    return bits == 15 || bits == 16 || bits == 24 || bits == 32;
}

#if defined(__SSE2__)
// Sixteen bytes' worth of a group's masks, as vectors.
struct MaskVectors {
    __m128i keep;
    __m128i fromAhead;
    __m128i fromBehind;
};

__m128i Load16(const uint8_t *from)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(from));
}

MaskVectors LoadMasks(const SwapMasks &masks, std::size_t part)
{
    return {Load16(masks.keep + 16 * part), Load16(masks.fromAhead + 16 * part),
            Load16(masks.fromBehind + 16 * part)};
}

void StreamPicks(const uint8_t *from, const MaskVectors &masks, uint8_t *to)
{
    const __m128i picked =
        _mm_or_si128(_mm_and_si128(Load16(from), masks.keep),
                     _mm_or_si128(_mm_and_si128(Load16(from + 2), masks.fromAhead),
                                  _mm_and_si128(Load16(from - 2), masks.fromBehind)));
    _mm_stream_si128(reinterpret_cast<__m128i *>(to), picked);
}

// The picks of SwapIntoBlock, sixteen bytes at a time, with stores that bypass the cache: the
// block is not read again here, and a large one would only push the chunk out of the cache.
// target must be 16-byte aligned. Returns how many bytes it did: the whole groups.
std::size_t StreamGroups(const uint8_t *chunk, std::size_t size, const SwapMasks &masks,
                         uint8_t *target)
{
    static_assert(SWAP_GROUP == 3 * 16, "a group is three vectors");
    const MaskVectors first = LoadMasks(masks, 0);
    const MaskVectors second = LoadMasks(masks, 1);
    const MaskVectors third = LoadMasks(masks, 2);
    std::size_t offset = 0;
    for (; offset + SWAP_GROUP <= size; offset += SWAP_GROUP) {
        StreamPicks(chunk + offset, first, target + offset);
        StreamPicks(chunk + offset + 16, second, target + offset + 16);
        StreamPicks(chunk + offset + 32, third, target + offset + 32);
    }
    // Streamed stores are weakly ordered: they are fenced before anyone reads the block.
    _mm_sfence();
    return offset;
}
#endif

// Copies a chunk into the block with the first and third byte of every pixel exchanged. Each
// byte is a masked pick of itself and its neighbours two either side, without branches, so that
// the compiler turns the group loop into vector code where there is no SSE2 path.
void SwapIntoBlock(const uint8_t *chunk, std::size_t size, const SwapMasks &masks, uint8_t *target)
{
    std::size_t offset = 0;
#if defined(__SSE2__)
    if (reinterpret_cast<uintptr_t>(target) % 16 == 0)
        offset = StreamGroups(chunk, size, masks, target);
#endif
    const uint8_t *ahead = chunk + 2;
    const uint8_t *behind = chunk - 2;
    for (; offset + SWAP_GROUP <= size; offset += SWAP_GROUP) {
        for (std::size_t i = 0; i < SWAP_GROUP; ++i) {
            const std::size_t at = offset + i;
            target[at] = static_cast<uint8_t>((chunk[at] & masks.keep[i]) |
                                              (ahead[at] & masks.fromAhead[i]) |
                                              (behind[at] & masks.fromBehind[i]));
        }
    }
    for (; offset < size; ++offset) {
        const std::size_t i = offset % SWAP_GROUP;
        target[offset] = static_cast<uint8_t>((chunk[offset] & masks.keep[i]) |
                                              (ahead[offset] & masks.fromAhead[i]) |
                                              (behind[offset] & masks.fromBehind[i]));
    }
}

std::size_t PageOffset(uintptr_t address)
{
    return address % PAGE_SIZE;
}

// Where in chunkBuffer the chunks go. A load from an address that sits just past a recent
// store's, counted within a 4 KiB page, waits for that store (the processor takes them for the
// same place): chunks sharing the block's page offset made the swap ten times slower. So a chunk
// starts at the page offset of the pixels in the file, where the kernel copies into it fastest,
// or half a page further on when that lies near the block's.
uint8_t *PlaceChunk(long dataStart, const uint8_t *block)
{
    const std::size_t fileOffset = PageOffset(static_cast<uintptr_t>(dataStart));
    const std::size_t fromBlock = PageOffset(fileOffset - reinterpret_cast<uintptr_t>(block));
    const bool nearBlock = fromBlock < PAGE_SIZE / 4 || fromBlock > PAGE_SIZE * 3 / 4;
    const std::size_t offset = nearBlock ? fileOffset + PAGE_SIZE / 2 : fileOffset;
    uint8_t *earliest = chunkBuffer + CHUNK_MARGIN;
    return earliest + PageOffset(offset - reinterpret_cast<uintptr_t>(earliest));
}

bool ReadPixels(std::FILE *file, long dataStart, std::size_t bytesPerPixel, std::size_t size,
                uint8_t *block)
{
    if (bytesPerPixel == 1)
        return std::fread(block, 1, size, file) == size;
    const SwapMasks &masks = bytesPerPixel == 3 ? SWAP_MASKS_24 : SWAP_MASKS_32;
    uint8_t *chunk = PlaceChunk(dataStart, block);
    for (std::size_t done = 0; done < size;) {
        const std::size_t length = std::min(CHUNK_SIZE, size - done);
        if (std::fread(chunk, 1, length, file) != length)
            return false;
        SwapIntoBlock(chunk, length, masks, block + done);
        done += length;
    }
    return true;
}

// Brings the rows into bottom-first, left-to-right order.
void Reorient(uint8_t descriptor, std::size_t width, std::size_t height, std::size_t bytesPerPixel,
              uint8_t *block)
{
    const std::size_t rowSize = width * bytesPerPixel;
    if (descriptor & DESCRIPTOR_TOP_TO_BOTTOM) {
        for (std::size_t row = 0; row < height / 2; ++row) {
            uint8_t *lower = block + row * rowSize;
            std::swap_ranges(lower, lower + rowSize, block + (height - 1 - row) * rowSize);
        }
    }
    if (descriptor & DESCRIPTOR_RIGHT_TO_LEFT) {
        for (std::size_t row = 0; row < height; ++row) {
            uint8_t *line = block + row * rowSize;
            for (std::size_t column = 0; column < width / 2; ++column) {
                uint8_t *left = line + column * bytesPerPixel;
                std::swap_ranges(left, left + bytesPerPixel,
                                 line + (width - 1 - column) * bytesPerPixel);
            }
        }
    }
}

int ReadImage(std::FILE *file, TargaImage *image)
{
    uint8_t ucharBad = 0;
    int16_t sintBad = 0;

    if (!ReadField(file, &ucharBad))
        return 0;
    const uint8_t idLength = ucharBad;
    if (!ReadField(file, &ucharBad))
        return 0;
    const uint8_t colourMapType = ucharBad;
    if (!ReadField(file, &image->imageType))
        return 0;
    if (image->imageType != TYPE_TRUE_COLOUR && image->imageType != TYPE_GREY)
        return 0;
    if (colourMapType > COLOUR_MAP_PRESENT)
        return 0;

    if (!ReadField(file, &sintBad))
        return 0;
    if (!ReadField(file, &sintBad))
        return 0;
    const uint16_t colourMapLength = static_cast<uint16_t>(sintBad);
    if (!ReadField(file, &ucharBad))
        return 0;
    const uint8_t colourMapEntrySize = ucharBad;
    if (!ReadField(file, &sintBad) || !ReadField(file, &sintBad))
        return 0;
    if (!ReadField(file, &image->width) || !ReadField(file, &image->height) ||
        !ReadField(file, &image->bitsPerPixel))
        return 0;
    if (!ReadField(file, &ucharBad))
        return 0;
    const uint8_t descriptor = ucharBad;

    if (colourMapType == COLOUR_MAP_PRESENT && !IsColourMapEntrySize(colourMapEntrySize))
        return 0;
    if (image->width < 0 || image->height < 0)
        return 0;
    if (!IsAcceptedDepth(image->imageType, image->bitsPerPixel) ||
        !IsAcceptedDescriptor(descriptor, image->bitsPerPixel))
        return 0;

    // At most 65535 x 4 bytes of colour map and 32767 x 32767 x 4 bytes of pixels: neither
    // overflows its type.
    const long colourMapEntryBytes = (colourMapEntrySize + 7) / 8;
    const long colourMapSize =
        colourMapType == COLOUR_MAP_PRESENT ? colourMapLength * colourMapEntryBytes : 0;
    const long dataStart = HEADER_SIZE + idLength + colourMapSize;
    const std::size_t width = static_cast<std::size_t>(image->width);
    const std::size_t height = static_cast<std::size_t>(image->height);
    const std::size_t bytesPerPixel = image->bitsPerPixel / 8;
    const uint64_t imageSize = static_cast<uint64_t>(width * bytesPerPixel) * height;

    // A header must not make us allocate more than the file can fill.
    if (std::fseek(file, 0, SEEK_END) != 0)
        return 0;
    const long fileLength = std::ftell(file);
    if (fileLength < dataStart || static_cast<uint64_t>(fileLength - dataStart) < imageSize)
        return 0;
    if (std::fseek(file, dataStart, SEEK_SET) != 0)
        return 0;

    // No larger than the file, so it fits a size_t.
    const std::size_t size = static_cast<std::size_t>(imageSize);
    uint8_t *block = static_cast<uint8_t *>(std::malloc(std::max<std::size_t>(size, 1)));
    if (block == nullptr)
        return 0;
    if (!ReadPixels(file, dataStart, bytesPerPixel, size, block)) {
        std::free(block);
        return 0;
    }
    Reorient(descriptor, width, height, bytesPerPixel, block);
    image->pixels = block;
    return 1;
}

} // namespace

int LoadTargaImage(const char *fileName, TargaImage *image)
{
    std::FILE *file = std::fopen(fileName, "rb");
    if (file == nullptr)
        return 0;
    const int result = ReadImage(file, image);
    std::fclose(file);
    return result;
}
