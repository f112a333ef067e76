#include "tests/support/temporary_folder.h"

#include <filesystem>
#include <random>
#include <system_error>

std::string MakeTemporaryFolder(const std::string &prefix)
{
    std::error_code error;
    const std::filesystem::path parent = std::filesystem::temp_directory_path(error);
    if (error)
        return "";
    // A name no other test process holds: creating a folder that exists fails.
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path name = parent / (prefix + std::to_string(random()));
        if (std::filesystem::create_directory(name, error))
            return name.string();
    }
    return "";
}
