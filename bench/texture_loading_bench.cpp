// How long loading a texture takes: LoadTargaImage against stb_image's stbi_load of the same
// files, and against the floor, one fread of the file's bytes into a buffer. The files are
// written to a temporary folder at start. Each benchmark reports where its block starts within
// a 4 KiB page (block_page_offset), since the kernel's copy into the block depends on it; the
// summary after the table gives the ratios and their targets.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <stb/stb_image.h>

#include "image/targa_image.h"

namespace {

struct TextureFile {
    std::string name;
    int width;
    int height;
    int bitsPerPixel;
    std::string path;
    std::size_t size;
};

std::vector<TextureFile> textureFiles = {
    {"rgb24_256", 256, 256, 24, "", 0},
    {"rgb24_1024", 1024, 1024, 24, "", 0},
    {"rgb24_2048", 2048, 2048, 24, "", 0},
    {"rgba32_2048", 2048, 2048, 32, "", 0},
};

const char READER[] = "LoadTargaImage";
const char STB_IMAGE[] = "stbi_load";
const char FLOOR[] = "fread";

// Median real time per load in nanoseconds, by loader and file name.
std::map<std::string, std::map<std::string, double>> medianTimes;

double PageOffset(const void *block)
{
    return static_cast<double>(reinterpret_cast<uintptr_t>(block) % 4096);
}

// A picture with some variety in it, bottom-left origin, no ID, no colour map.
bool WriteTextureFile(TextureFile *texture)
{
    const int bytesPerPixel = texture->bitsPerPixel / 8;
    std::vector<uint8_t> bytes = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                  static_cast<uint8_t>(texture->width & 0xff),
                                  static_cast<uint8_t>(texture->width >> 8),
                                  static_cast<uint8_t>(texture->height & 0xff),
                                  static_cast<uint8_t>(texture->height >> 8),
                                  static_cast<uint8_t>(texture->bitsPerPixel),
                                  static_cast<uint8_t>(bytesPerPixel == 4 ? 8 : 0)};
    for (int y = 0; y < texture->height; ++y) {
        for (int x = 0; x < texture->width; ++x) {
            for (int channel = 0; channel < bytesPerPixel; ++channel) {
                const int value = x * (channel + 1) + y * (3 - channel) + (x ^ y);
                bytes.push_back(static_cast<uint8_t>(value));
            }
        }
    }
    std::FILE *file = std::fopen(texture->path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    texture->size = bytes.size();
    return std::fclose(file) == 0 && written;
}

void LoadWithReader(benchmark::State &state, const TextureFile *texture)
{
    double pageOffset = 0;
    for (auto _ : state) {
        TargaImage image{};
        if (!LoadTargaImage(texture->path.c_str(), &image)) {
            state.SkipWithError("LoadTargaImage refused the file");
            return;
        }
        // Taken (and kept) before the block goes back to the heap.
        pageOffset = PageOffset(image.pixels);
        benchmark::DoNotOptimize(pageOffset);
        std::free(image.pixels);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * texture->size));
    state.counters["block_page_offset"] = pageOffset;
}

void LoadWithStbImage(benchmark::State &state, const TextureFile *texture)
{
    double pageOffset = 0;
    for (auto _ : state) {
        int width = 0;
        int height = 0;
        int channels = 0;
        stbi_uc *pixels = stbi_load(texture->path.c_str(), &width, &height, &channels, 0);
        if (pixels == nullptr) {
            state.SkipWithError("stbi_load refused the file");
            return;
        }
        pageOffset = PageOffset(pixels);
        benchmark::DoNotOptimize(pageOffset);
        stbi_image_free(pixels);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * texture->size));
    state.counters["block_page_offset"] = pageOffset;
}

// The least any loader through the C library's streams has to do: open, one read, close. The
// buffer starts a page, as the file does, so that the kernel's copy is never placed badly.
void ReadWithFread(benchmark::State &state, const TextureFile *texture)
{
    const std::size_t pages = (texture->size + 4095) / 4096;
    uint8_t *buffer = static_cast<uint8_t *>(std::aligned_alloc(4096, pages * 4096));
    if (buffer == nullptr) {
        state.SkipWithError("no buffer");
        return;
    }
    for (auto _ : state) {
        std::FILE *file = std::fopen(texture->path.c_str(), "rb");
        const bool read =
            file != nullptr && std::fread(buffer, 1, texture->size, file) == texture->size;
        if (file != nullptr)
            std::fclose(file);
        if (!read) {
            state.SkipWithError("fread came short");
            break;
        }
        benchmark::DoNotOptimize(buffer);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * texture->size));
    state.counters["block_page_offset"] = PageOffset(buffer);
    std::free(buffer);
}

// The console table as usual, then the ratios from the medians of the repetitions.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median")
                continue;
            const std::string name = run.run_name.function_name;
            const std::string::size_type slash = name.find('/');
            medianTimes[name.substr(0, slash)][name.substr(slash + 1)] =
                run.GetAdjustedRealTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n%-12s %12s %12s %12s %14s %16s\n", "file", "reader us", "fread us",
                    "stb_image us", "reader/fread", "stb_image/reader");
        for (const TextureFile &texture : textureFiles) {
            const double reader = medianTimes[READER][texture.name];
            const double floor = medianTimes[FLOOR][texture.name];
            const double stbImage = medianTimes[STB_IMAGE][texture.name];
            if (reader == 0 || floor == 0 || stbImage == 0)
                continue;
            std::printf("%-12s %12.1f %12.1f %12.1f %14.2f %16.2f\n", texture.name.c_str(),
                        reader / 1e3, floor / 1e3, stbImage / 1e3, reader / floor,
                        stbImage / reader);
        }
        std::printf("targets at 2048x2048: reader/fread at most 1.50, stb_image/reader at least "
                    "3.00\n");
    }
};

} // namespace

int main(int argc, char **argv)
{
    std::string folder = (std::filesystem::temp_directory_path() / "texture_bench.XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) {
        std::perror("texture_loading_bench: mkdtemp");
        return 1;
    }
    for (TextureFile &texture : textureFiles) {
        texture.path = folder + "/" + texture.name + ".tga";
        if (!WriteTextureFile(&texture)) {
            std::perror(texture.path.c_str());
            std::filesystem::remove_all(folder);
            return 1;
        }
    }

    // Repetitions in random order, so that a slow spell of a shared machine spreads over all
    // loaders instead of falling on one; any of these can be overridden on the command line.
    std::vector<char *> arguments = {argv[0]};
    std::string repetitions = "--benchmark_repetitions=9";
    std::string interleaving = "--benchmark_enable_random_interleaving=true";
    std::string aggregates = "--benchmark_report_aggregates_only=true";
    arguments.push_back(repetitions.data());
    arguments.push_back(interleaving.data());
    arguments.push_back(aggregates.data());
    arguments.insert(arguments.end(), argv + 1, argv + argc);
    int argumentCount = static_cast<int>(arguments.size());
    benchmark::Initialize(&argumentCount, arguments.data());

    for (const TextureFile &texture : textureFiles) {
        benchmark::RegisterBenchmark((std::string(READER) + "/" + texture.name).c_str(),
                                     LoadWithReader, &texture)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string(FLOOR) + "/" + texture.name).c_str(),
                                     ReadWithFread, &texture)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string(STB_IMAGE) + "/" + texture.name).c_str(),
                                     LoadWithStbImage, &texture)
            ->Unit(benchmark::kMicrosecond);
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::filesystem::remove_all(folder);
    return 0;
}
