// Whole-file replacement that never leaves a half-written file: the new
// contents go to a temporary file in the same directory, are flushed to
// disk, and then renamed over the old file.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tvx::plat {

// On failure the old file is left as it was, the temporary file is removed,
// and the errno value is returned in *error (if given).
bool ReplaceFileAtomically(const std::filesystem::path& path, std::string_view contents,
                           int* error = nullptr);
// The whole file, or null when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

}  // namespace tvx::plat
