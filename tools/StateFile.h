// A plug-in's saved state as a file of its own: the bytes the host stream
// would hold. Main thread of the tools.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cindral::render {

// The whole file; false with a message when it cannot be read.
bool ReadStateFile(const std::string& path, std::vector<uint8_t>* bytes, std::string* error);
// Writes (or replaces) the file; false with a message when it cannot.
bool WriteStateFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error);

}  // namespace cindral::render
