// Every file the fuzzer starts from or ever found crashing, through the reader: no crash, and an
// accepted file gives a record that agrees with its header and a block holding exactly the
// file's pixel bytes, rearranged (every byte is read, so that under the sanitizers a short block
// shows).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "image/targa_image.h"

namespace {

// Regular files directly in the folder, in whatever order the system lists them. A missing folder
// gives an empty list, where directory_iterator would throw.
std::vector<std::filesystem::path> FilesIn(const std::filesystem::path &folder)
{
    std::vector<std::filesystem::path> files;
    if (std::filesystem::is_directory(folder)) {
        for (const auto &entry : std::filesystem::directory_iterator(folder)) {
            if (entry.is_regular_file())
                files.push_back(entry.path());
        }
    }
    return files;
}

// Reads raw bytes, white space included. A file that cannot be opened gives an empty vector.
std::vector<uint8_t> Contents(const std::filesystem::path &path)
{
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// Little-endian and signed, like the record's fields: bytes ff ff give -1. The caller makes sure
// that both bytes exist.
int Field16(const std::vector<uint8_t> &file, std::size_t offset)
{
    return static_cast<int16_t>(file[offset] | file[offset + 1] << 8);
}

void ExpectConsistent(const std::filesystem::path &path)
{
    SCOPED_TRACE(path.string());
    const std::vector<uint8_t> file = Contents(path);
    TargaImage image{};
    // For a refused file, returning without a crash is all that is asked.
    if (LoadTargaImage(path.string().c_str(), &image) == 0)
        return;
    // The header's 18 bytes must be there before any of them is indexed below.
    ASSERT_GE(file.size(), 18u);
    EXPECT_EQ(image.imageType, file[2]);
    EXPECT_EQ(image.width, Field16(file, 12));
    EXPECT_EQ(image.height, Field16(file, 14));
    EXPECT_EQ(image.bitsPerPixel, file[16]);
    const bool trueColour =
        image.imageType == 2 && (image.bitsPerPixel == 24 || image.bitsPerPixel == 32);
    const bool grey = image.imageType == 3 && image.bitsPerPixel == 8;
    EXPECT_TRUE(trueColour || grey) << "type " << int{image.imageType} << " at "
                                    << int{image.bitsPerPixel} << " bits";
    // Checked before the casts to uint16_t, which would turn -1 into 65535.
    ASSERT_GE(image.width, 0);
    ASSERT_GE(image.height, 0);
    ASSERT_NE(image.pixels, nullptr);
    // Starts in size_t because 32767 x 32767 x 4 does not fit in an int.
    const std::size_t size = std::size_t{static_cast<uint16_t>(image.width)} *
                             static_cast<uint16_t>(image.height) * (image.bitsPerPixel / 8);
    // The colour map's length is unsigned, so the sign from Field16 is taken off again: 0x8000
    // means 32768 entries.
    const int colourMapLength = static_cast<uint16_t>(Field16(file, 5));
    // Entries take whole bytes: 15 bits give (15 + 7) / 8 = 2.
    const std::size_t colourMapSize = file[1] == 1 ? colourMapLength * ((file[7] + 7) / 8) : 0;
    const std::size_t start = 18 + file[0] + colourMapSize;
    ASSERT_LE(start + size, file.size()) << "more pixels than the file holds";
    std::vector<uint8_t> block(image.pixels, image.pixels + size);
    std::vector<uint8_t> stored(file.begin() + start, file.begin() + start + size);
    // Sorting ignores the order, so swapped channels and turned rows still match, while a lost,
    // repeated or altered byte shows.
    std::sort(block.begin(), block.end());
    std::sort(stored.begin(), stored.end());
    EXPECT_TRUE(block == stored) << "the block is not the file's pixel bytes rearranged";
    std::free(image.pixels);
}

TEST(FuzzReplay, SeedCorpusReadsConsistently)
{
    // An empty corpus is a failure, as the loop would otherwise pass without testing anything. The
    // folder of kept crashes may be empty.
    const std::vector<std::filesystem::path> files = FilesIn(VELTA_FUZZ_DIR "/corpus");
    ASSERT_FALSE(files.empty()) << "no seed corpus in " VELTA_FUZZ_DIR "/corpus";
    for (const std::filesystem::path &path : files)
        ExpectConsistent(path);
}

TEST(FuzzReplay, KeptCrashesReadConsistently)
{
    for (const std::filesystem::path &path : FilesIn(VELTA_FUZZ_DIR "/regressions"))
        ExpectConsistent(path);
}

} // namespace
