// The texture reader against small crafted files, written to a temporary folder and read back
// through LoadTargaImage: result, the record's fields written, the exact pixel bytes, what was
// allocated and that the file was closed.
#ifdef _WIN32
#include <io.h>
#else
#include <dirent.h>
#endif

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "image/targa_image.h"
#include "tests/support/targa_file.h"
#include "tests/support/temporary_folder.h"

// The test links with --wrap=malloc: the reader's calls to malloc come here first.
extern "C" void *__real_malloc(std::size_t size);

namespace {

// While this is off, __wrap_malloc passes requests on uncounted. Load turns it on around the
// reader's call alone, so allocations by the test or GoogleTest stay out of the two figures below.
bool watchingAllocations = false;
std::size_t allocationCount = 0;
std::size_t largestAllocation = 0;

} // namespace

extern "C" void *__wrap_malloc(std::size_t size)
{
    // Just notes the size. The block still comes from the real allocator, so std::free can release
    // it in the usual way.
    if (watchingAllocations) {
        ++allocationCount;
        largestAllocation = std::max(largestAllocation, size);
    }
    return __real_malloc(size);
}

namespace {

using Bytes = std::vector<uint8_t>;

// Fields as they stand before the call; a field still holding its sentinel was not written.
uint8_t sentinelBlock[1];
// The pixels pointer holds a real address instead of null, so a reader that stores null in it is
// noticed as well.
const TargaImage SENTINEL = {0xee, -1234, -4321, 0xdd, sentinelBlock};

using Header = TargaHeader;

// Takes the header by value and returns the changed copy, so these helpers can be nested and the
// shared headers stay as they are. The first index of 7 adds nothing to the bytes to skip: three
// 24-bit entries still take 9.
Header WithColourMap(Header header, uint8_t type, uint16_t length, uint8_t entrySize)
{
    header.colourMapType = type;
    header.colourMapFirst = 7;
    header.colourMapLength = length;
    header.colourMapEntrySize = entrySize;
    return header;
}

Header WithId(Header header, uint8_t idLength)
{
    header.idLength = idLength;
    return header;
}

Header WithOrigin(Header header, uint16_t x, uint16_t y)
{
    header.xOrigin = x;
    header.yOrigin = y;
    return header;
}

Bytes Concat(Bytes first, const Bytes &second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

Bytes Filler(std::size_t count, uint8_t value)
{
    return Bytes(count, value);
}

// Bytes that differ from their neighbours, so that any misplaced byte shows.
Bytes Pattern(std::size_t count)
{
    // 7 x i alone would repeat after 256 bytes. The i / 251 term shifts the later stretches: byte
    // 0 is 0, while byte 256 is 1792 + 1, cut to 1. Data moved by a whole 256 bytes therefore
    // shows too.
    Bytes bytes(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>((i * 7 + i / 251) & 0xff);
    return bytes;
}

// Meant for lengths up to the present size; resize would fill a longer one with zeros.
Bytes Truncated(Bytes bytes, std::size_t length)
{
    bytes.resize(length);
    return bytes;
}

// What the reader should deliver for stored pixels, worked out pixel by pixel: red and blue
// exchanged, bottom row first, left to right.
Bytes Expected(const Bytes &stored, int width, int height, int bytesPerPixel, uint8_t descriptor)
{
    Bytes block(stored.size());
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            // Bit 0x20 says that the top row is stored first, bit 0x10 that rows run from right to
            // left. For a 3 x 3 grey picture with 0x20, row 0 of the block comes from stored row
            // 2, so 1 to 9 is delivered as 7 8 9, 4 5 6, 1 2 3.
            const int fromRow = descriptor & 0x20 ? height - 1 - row : row;
            const int fromColumn = descriptor & 0x10 ? width - 1 - column : column;
            const uint8_t *from = &stored[(fromRow * width + fromColumn) * bytesPerPixel];
            uint8_t *to = &block[(row * width + column) * bytesPerPixel];
            std::copy(from, from + bytesPerPixel, to);
            // A grey pixel is one byte, so to[2] would lie outside it. At 32 bits the fourth byte,
            // alpha, stays in place: 1 2 3 4 becomes 3 2 1 4.
            if (bytesPerPixel >= 3)
                std::swap(to[0], to[2]);
        }
    }
    return block;
}

TargaImage Record(uint8_t imageType, int16_t width, int16_t height, uint8_t bitsPerPixel)
{
    return {imageType, width, height, bitsPerPixel, sentinelBlock};
}

// For files refused right after the type is known: the type is stored even when it is not
// supported, and width, height and depth keep their sentinels.
TargaImage TypeOnly(uint8_t imageType)
{
    TargaImage record = SENTINEL;
    record.imageType = imageType;
    return record;
}

// One file and what reading it must give. The name becomes part of the test's name, so it has to
// be unique and made of letters, digits or underscores.
struct ReadCase {
    std::string name;
    Bytes file;
    bool accepted;
    // The record after the call; on success pixels is checked against `pixels` instead.
    TargaImage record;
    // Empty for a refused file, and also for an accepted picture without any pixels.
    Bytes pixels;
};

// Names the case in gtest's messages instead of dumping its bytes.
void PrintTo(const ReadCase &readCase, std::ostream *stream)
{
    *stream << readCase.name;
}

// Four pixels of three bytes. The _READ version has the first and third byte of each exchanged: 10
// 20 30 becomes 30 20 10.
const Bytes TWO_BY_TWO_24 = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
const Bytes TWO_BY_TWO_24_READ = {30, 20, 10, 60, 50, 40, 90, 80, 70, 120, 110, 100};
const Bytes TWO_BY_ONE_32 = {1, 2, 3, 4, 5, 6, 7, 8};
const Bytes TWO_BY_ONE_32_READ = {3, 2, 1, 4, 7, 6, 5, 8};
const Bytes GREY_THREE_BY_THREE = {1, 2, 3, 4, 5, 6, 7, 8, 9};

// Uses TWO_BY_TWO_24, so it must stay below it: variables in one source file are initialised in
// the order of their definitions.
const Bytes VALID_FILE = TargaFileBytes(TargaPicture(2, 2, 2, 24), TWO_BY_TWO_24);

ReadCase Accepted(std::string name, const Header &header, const Bytes &rest, Bytes pixels)
{
    // The header's sizes are unsigned and the record's are signed, hence the casts. The rest is
    // everything after the header: image ID, colour map, pixels and any trailing bytes.
    return {std::move(name), TargaFileBytes(header, rest), true,
            Record(header.imageType, static_cast<int16_t>(header.width),
                   static_cast<int16_t>(header.height), header.bitsPerPixel),
            std::move(pixels)};
}

// A stored picture whose pixels are worked out by Expected.
ReadCase AcceptedPattern(std::string name, const Header &header)
{
    // Needs a depth of whole bytes, as 15 / 8 would give 1. The product below starts in size_t so
    // that large pictures cannot overflow an int.
    const int bytesPerPixel = header.bitsPerPixel / 8;
    const Bytes stored = Pattern(std::size_t{header.width} * header.height * bytesPerPixel);
    return Accepted(std::move(name), header, stored,
                    Expected(stored, header.width, header.height, bytesPerPixel,
                             header.descriptor));
}

ReadCase Refused(std::string name, const Bytes &file, const TargaImage &record)
{
    return {std::move(name), file, false, record, {}};
}

// Refused after the whole header was read: every header field written.
ReadCase RefusedAfterHeader(std::string name, const Header &header, const Bytes &rest)
{
    return Refused(std::move(name), TargaFileBytes(header, rest),
                         Record(header.imageType, static_cast<int16_t>(header.width),
                                static_cast<int16_t>(header.height), header.bitsPerPixel));
}

ReadCase RefusedType(uint8_t imageType)
{
    // The header and its 12 pixel bytes are those of a valid 2 x 2 picture at 24 bits, which
    // leaves the type as the only ground for refusal.
    return Refused("Type" + std::to_string(imageType),
                         TargaFileBytes(TargaPicture(imageType, 2, 2, 24), TWO_BY_TWO_24), TypeOnly(imageType));
}

ReadCase RefusedDepth(uint8_t imageType, uint8_t bitsPerPixel)
{
    const Header header = TargaPicture(imageType, 2, 2, bitsPerPixel);
    // 32 bytes hold four pixels even at 64 bits, the largest depth tried, so the file is not
    // refused for being short.
    return RefusedAfterHeader("Type" + std::to_string(imageType) + "At" +
                                  std::to_string(bitsPerPixel) + "Bits",
                              header, Pattern(2 * 2 * 8));
}

// The valid file cut short within its header: the fields complete before the cut are written.
ReadCase HeaderCut(std::size_t length)
{
    TargaImage record = SENTINEL;
    // The type is byte 2, so it is complete from a length of 3. Width ends at 14 bytes, height at
    // 16 and depth at 17. A cut at 13 leaves half a width, which must not be stored; one at 17
    // lacks just the descriptor.
    if (length >= 3)
        record.imageType = 2;
    if (length >= 14)
        record.width = 2;
    if (length >= 16)
        record.height = 2;
    if (length >= 17)
        record.bitsPerPixel = 24;
    return Refused("HeaderCutAt" + std::to_string(length), Truncated(VALID_FILE, length),
                         record);
}

// Pixel data cut short: refused before anything is allocated for it.
ReadCase PixelsCut(std::string name, const Header &header, std::size_t missing)
{
    // The size of complete pixel data. The number missing may not exceed it, as the unsigned
    // subtraction would wrap; with 12 bytes and 1 missing, 11 are written.
    const std::size_t size = std::size_t{header.width} * header.height * (header.bitsPerPixel / 8);
    return RefusedAfterHeader(std::move(name), header, Pattern(size - missing));
}

// Builds the whole table: accepted files first, then refused ones, then the series made by the
// loops at the end. A case that fits one of the patterns needs no more than a new entry here.
std::vector<ReadCase> ReadCases()
{
    const Header twoByTwo = TargaPicture(2, 2, 2, 24);
    const Header twoByOne32 = TargaPicture(2, 2, 1, 32, 8);
    const Header grey = TargaPicture(3, 3, 3, 8);
    // LastChunkMissing stores 2048 x 48 = 98304 of its 301 x 211 x 3 = 190533 bytes, as many as
    // the whole picture in ExactlyOneChunk24 takes. The filler in the colour map cases is entries
    // times whole bytes per entry: 5 entries of 15 bits take 10 bytes.
    std::vector<ReadCase> cases = {
        Accepted("TwoByTwo24", twoByTwo, TWO_BY_TWO_24, TWO_BY_TWO_24_READ),
        Accepted("AlphaKept32", twoByOne32, TWO_BY_ONE_32, TWO_BY_ONE_32_READ),
        Accepted("NoAlphaBits32", TargaPicture(2, 2, 1, 32), TWO_BY_ONE_32, TWO_BY_ONE_32_READ),
        Accepted("GreyNotSwapped", grey, GREY_THREE_BY_THREE, GREY_THREE_BY_THREE),
        Accepted("OnePixel", TargaPicture(2, 1, 1, 24), {1, 2, 3}, {3, 2, 1}),
        Accepted("WidthZero", TargaPicture(2, 0, 5, 24), {}, {}),
        Accepted("HeightZero", TargaPicture(2, 7, 0, 32), {}, {}),
        Accepted("GreyEmpty", TargaPicture(3, 0, 0, 8), {}, {}),
        Accepted("ImageIdSkipped", WithId(twoByTwo, 5), Concat(Filler(5, 0xaa), TWO_BY_TWO_24),
                 TWO_BY_TWO_24_READ),
        Accepted("LongestImageIdSkipped", WithId(twoByTwo, 255),
                 Concat(Filler(255, 0xaa), TWO_BY_TWO_24), TWO_BY_TWO_24_READ),
        Accepted("ColourMap24Skipped", WithColourMap(twoByTwo, 1, 3, 24),
                 Concat(Filler(9, 0xbb), TWO_BY_TWO_24), TWO_BY_TWO_24_READ),
        Accepted("ColourMap15SkippedInWholeBytes", WithColourMap(twoByTwo, 1, 5, 15),
                 Concat(Filler(10, 0xbb), TWO_BY_TWO_24), TWO_BY_TWO_24_READ),
        Accepted("ColourMap32SkippedBeforeGrey", WithColourMap(grey, 1, 2, 32),
                 Concat(Filler(8, 0xbb), GREY_THREE_BY_THREE), GREY_THREE_BY_THREE),
        Accepted("ImageIdAndColourMapSkipped", WithId(WithColourMap(twoByTwo, 1, 2, 16), 3),
                 Concat(Filler(3, 0xaa), Concat(Filler(4, 0xbb), TWO_BY_TWO_24)),
                 TWO_BY_TWO_24_READ),
        // Without a colour map its fields describe nothing, and no bytes are skipped for them.
        Accepted("UnusedColourMapFieldsIgnored", WithColourMap(twoByTwo, 0, 300, 24),
                 TWO_BY_TWO_24, TWO_BY_TWO_24_READ),
        Accepted("OriginFieldsIgnored", WithOrigin(twoByTwo, 640, 65535), TWO_BY_TWO_24,
                 TWO_BY_TWO_24_READ),
        Accepted("TrailingBytesIgnored", twoByTwo, Concat(TWO_BY_TWO_24, Filler(26, 0xcc)),
                 TWO_BY_TWO_24_READ),
        Accepted("TopLeftRowsReversed", TargaPicture(3, 3, 3, 8, 0x20), GREY_THREE_BY_THREE,
                 {7, 8, 9, 4, 5, 6, 1, 2, 3}),
        Accepted("RightToLeftRowsMirrored", TargaPicture(3, 3, 3, 8, 0x10), GREY_THREE_BY_THREE,
                 {3, 2, 1, 6, 5, 4, 9, 8, 7}),
        Accepted("TopRightBoth", TargaPicture(3, 3, 3, 8, 0x30), GREY_THREE_BY_THREE,
                 {9, 8, 7, 6, 5, 4, 3, 2, 1}),
        // Whole pixels move, their channels swapped.
        Accepted("TopRight24", TargaPicture(2, 2, 2, 24, 0x30), TWO_BY_TWO_24,
                 {120, 110, 100, 90, 80, 70, 60, 50, 40, 30, 20, 10}),
        Accepted("TopLeft32", TargaPicture(2, 1, 2, 32, 0x28), TWO_BY_ONE_32, {7, 6, 5, 8, 3, 2, 1, 4}),
        // Larger pictures, of odd sizes, every row turned or mirrored.
        AcceptedPattern("ManyChunks24", TargaPicture(2, 301, 211, 24)),
        AcceptedPattern("ManyChunks32", TargaPicture(2, 257, 131, 32, 8)),
        AcceptedPattern("ExactlyOneChunk24", TargaPicture(2, 128, 256, 24)),
        AcceptedPattern("ManyChunksTopRight24", TargaPicture(2, 301, 211, 24, 0x30)),
        AcceptedPattern("ManyChunksTopLeft32", TargaPicture(2, 257, 131, 32, 0x28)),
        AcceptedPattern("LargeGreyTopLeft", TargaPicture(3, 1001, 130, 8, 0x20)),

        Refused("ColourMapType2", TargaFileBytes(WithColourMap(twoByTwo, 2, 0, 0), TWO_BY_TWO_24),
                TypeOnly(2)),
        RefusedAfterHeader("ColourMapEntrySize0", WithColourMap(twoByTwo, 1, 1, 0), TWO_BY_TWO_24),
        RefusedAfterHeader("ColourMapEntrySize8", WithColourMap(twoByTwo, 1, 1, 8),
                           Concat(Filler(1, 0), TWO_BY_TWO_24)),
        RefusedAfterHeader("ColourMapEntrySize33", WithColourMap(twoByTwo, 1, 1, 33),
                           Concat(Filler(5, 0), TWO_BY_TWO_24)),
        RefusedAfterHeader("NegativeWidth", TargaPicture(2, 0x8000, 1, 24), Pattern(64)),
        RefusedAfterHeader("NegativeHeight", TargaPicture(2, 1, 0xffff, 24), Pattern(64)),
        // -1 x -1 pixels: a product taken without the sign would be 1 byte.
        RefusedAfterHeader("NegativeBoth", TargaPicture(3, 0xffff, 0xffff, 8), Pattern(64)),
        RefusedAfterHeader("InterleavedTwoWay", TargaPicture(2, 2, 2, 24, 0x40), TWO_BY_TWO_24),
        RefusedAfterHeader("InterleavedFourWay", TargaPicture(2, 2, 2, 24, 0x80), TWO_BY_TWO_24),
        RefusedAfterHeader("AlphaBitsIn24", TargaPicture(2, 2, 2, 24, 8), TWO_BY_TWO_24),
        RefusedAfterHeader("FourAlphaBitsIn32", TargaPicture(2, 2, 1, 32, 4), TWO_BY_ONE_32),
        RefusedAfterHeader("AlphaBitsInGrey", TargaPicture(3, 3, 3, 8, 1), GREY_THREE_BY_THREE),
        RefusedAfterHeader("ImageIdCut", WithId(twoByTwo, 10), Filler(5, 0xaa)),
        RefusedAfterHeader("ColourMapCut", WithColourMap(twoByTwo, 1, 4, 24), Filler(11, 0xbb)),
        RefusedAfterHeader("PixelsAfterImageIdCut", WithId(twoByTwo, 10),
                           Concat(Filler(10, 0xaa), Truncated(TWO_BY_TWO_24, 11))),
        // 32767 x 32767 x 4 bytes asked for by a 30-byte file.
        RefusedAfterHeader("GigabytesAskedByThirtyBytes", TargaPicture(2, 0x7fff, 0x7fff, 32, 8),
                           Pattern(12)),
        RefusedAfterHeader("GigabytesAskedByGrey", TargaPicture(3, 0x7fff, 0x7fff, 8), Pattern(12)),
        PixelsCut("PixelsCutByOneByte", twoByTwo, 1),
        PixelsCut("NoPixelsAtAll", twoByTwo, 12),
        PixelsCut("PixelsCut32", twoByOne32, 3),
        PixelsCut("GreyPixelsCut", grey, 1),
        PixelsCut("LastChunkCut", TargaPicture(2, 301, 211, 24), 1),
        PixelsCut("LastChunkMissing", TargaPicture(2, 301, 211, 24), 301 * 211 * 3 - 2048 * 48),
    };
    // Types 2 and 3 are absent because they are the ones the reader accepts.
    for (uint8_t imageType : {0, 1, 9, 10, 11, 32, 33, 255})
        cases.push_back(RefusedType(imageType));
    // Type 2 is read at 24 and 32 bits. The 8 in this list is a depth that only the grey type may
    // have.
    for (uint8_t bitsPerPixel : {0, 1, 8, 15, 16, 31, 33, 64})
        cases.push_back(RefusedDepth(2, bitsPerPixel));
    // Grey is read at 8 bits alone, so here 24 and 32 are refused as well.
    for (uint8_t bitsPerPixel : {0, 1, 4, 15, 16, 24, 32})
        cases.push_back(RefusedDepth(3, bitsPerPixel));
    // Has lengths just before and at the end of each recorded field: 2 and 3, 13 and 14, 15 and
    // 16, 16 and 17. Length 0 is an empty file.
    for (std::size_t length : {0, 1, 2, 3, 4, 7, 8, 12, 13, 14, 15, 16, 17})
        cases.push_back(HeaderCut(length));
    return cases;
}

#ifdef _WIN32
// The C library's open descriptors, which its file streams sit on.
std::size_t OpenFileCount()
{
    // Descriptors from this number up are not looked at. _get_osfhandle answers -1 for one that is
    // not open.
    const int LAST_DESCRIPTOR = 2048;
    std::size_t count = 0;
    for (int descriptor = 0; descriptor < LAST_DESCRIPTOR; ++descriptor) {
        if (_get_osfhandle(descriptor) != -1)
            ++count;
    }
    return count;
}
#else
// The number includes the entries "." and ".." and the descriptor opendir itself holds. These are
// there in every count, so two counts can be compared, though one alone is not the exact number of
// open files. Where /proc is absent both are 0.
std::size_t OpenFileCount()
{
    std::size_t count = 0;
    DIR *folder = opendir("/proc/self/fd");
    while (folder != nullptr && readdir(folder) != nullptr)
        ++count;
    // Without this the counting would itself leave a descriptor open and the second count in Load
    // would be higher.
    if (folder != nullptr)
        closedir(folder);
    return count;
}
#endif

::testing::AssertionResult SameBytes(const uint8_t *block, const Bytes &expected)
{
    // Stops at the first wrong byte and reads no further than the expected size; that the block is
    // not larger is checked through largestAllocation. With nothing expected, the block is not
    // read at all.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (block[i] != expected[i]) {
            return ::testing::AssertionFailure()
                   << "byte " << i << " of " << expected.size() << ": expected "
                   << int{expected[i]} << ", observed " << int{block[i]};
        }
    }
    return ::testing::AssertionSuccess();
}

// Leaves out the pixels pointer, which the callers check themselves. The int{} makes GoogleTest
// print byte fields as numbers instead of characters.
void ExpectHeaderFields(const TargaImage &image, const TargaImage &expected)
{
    EXPECT_EQ(int{image.imageType}, int{expected.imageType});
    EXPECT_EQ(image.width, expected.width);
    EXPECT_EQ(image.height, expected.height);
    EXPECT_EQ(int{image.bitsPerPixel}, int{expected.bitsPerPixel});
}

class TargaFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = MakeTemporaryFolder("targa_image_test.");
        ASSERT_FALSE(folder.empty()) << "no temporary folder";
    }

    void TearDown() override { std::filesystem::remove_all(folder); }

    // The name is fixed, so a second call in one test replaces the first file.
    std::string Write(const Bytes &bytes)
    {
        const std::string path = folder + "/picture.tga";
        EXPECT_TRUE(WriteFileBytes(path, bytes)) << path;
        return path;
    }

    // Reads the file with allocations watched and the open files counted around the call.
    int Load(const std::string &path, TargaImage *image)
    {
        // Counted before watching starts, so that allocations made by the counting itself are not
        // taken for the reader's.
        const std::size_t openBefore = OpenFileCount();
        // Starting from zero lets one test call Load several times and check each call separately.
        allocationCount = 0;
        largestAllocation = 0;
        watchingAllocations = true;
        const int result = LoadTargaImage(path.c_str(), image);
        // Switched off before the check below, whose messages may allocate.
        watchingAllocations = false;
        EXPECT_EQ(OpenFileCount(), openBefore) << "the file was left open";
        return result;
    }

    std::string folder;
};

class ReadCaseTest : public TargaFileTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadCaseTest, GivesTheRecordAndPixels)
{
    const ReadCase &readCase = GetParam();
    // Starting from the sentinels shows fields the reader left alone, as well as fields it should
    // not have written.
    TargaImage image = SENTINEL;
    const int result = Load(Write(readCase.file), &image);

    EXPECT_EQ(result, readCase.accepted ? 1 : 0);
    // Applies to refused files too: the fields read before the refusal stay in the record.
    ExpectHeaderFields(image, readCase.record);
    if (!readCase.accepted) {
        // The reader has to find a file too short before it asks for memory; otherwise a file of
        // 30 bytes could make it request almost 4 GiB.
        EXPECT_EQ(allocationCount, 0u) << "allocated for a file that is refused";
        EXPECT_EQ(image.pixels, sentinelBlock) << "pixels written although the read failed";
        // Nothing to free here: pixels should still point to the static sentinel block.
        return;
    }
    // Repeats the check as a fatal one. If the read failed, pixels would still be the sentinel
    // block, and std::free must not be given that.
    ASSERT_EQ(result, 1);
    ASSERT_NE(image.pixels, nullptr);
    ASSERT_NE(image.pixels, sentinelBlock);
    // One request in all, so the reader may not take a second buffer from malloc for turning rows
    // or swapping channels.
    EXPECT_EQ(allocationCount, 1u);
    // A picture without pixels must still ask for 1 byte: malloc(0) may return null, and an
    // accepted file has to give a pointer that is not null. A 2 x 2 picture at 24 bits asks for
    // 12.
    EXPECT_EQ(largestAllocation, std::max<std::size_t>(readCase.pixels.size(), 1))
        << "the block is not width x height x bytes per pixel";
    EXPECT_TRUE(SameBytes(image.pixels, readCase.pixels));
    std::free(image.pixels);
}

INSTANTIATE_TEST_SUITE_P(Files, ReadCaseTest, ::testing::ValuesIn(ReadCases()),
                         [](const ::testing::TestParamInfo<ReadCase> &info) {
                             return info.param.name;
                         });

// A path that does not exist, and a folder, which some systems let a program open but not read as
// a file. Both must leave the record untouched, and Load checks that nothing stays open.
TEST_F(TargaFileTest, WritesNothingForWhatCannotBeRead)
{
    for (const std::string &path : {folder + "/missing.tga", folder}) {
        SCOPED_TRACE(path);
        TargaImage image = SENTINEL;
        EXPECT_EQ(Load(path, &image), 0);
        ExpectHeaderFields(image, SENTINEL);
        EXPECT_EQ(image.pixels, sentinelBlock);
        EXPECT_EQ(allocationCount, 0u);
    }
}

} // namespace
