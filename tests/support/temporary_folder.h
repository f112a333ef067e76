// A folder of the test's own under the system's temporary folder, for tests that write files.
#pragma once

#include <string>

// A new, empty folder whose name starts with prefix, or "" when none could be made.
std::string MakeTemporaryFolder(const std::string &prefix);
