// File names in scripts were written for a case-insensitive file system with
// backslashes; these helpers find the file they mean on this one.
#pragma once
#include <string>

namespace tvx {

// Backslashes read as slashes.
std::string NormalizeSlashes(const std::string& name);
// The existing path that matches dir/name, comparing each component
// case-insensitively when no exact match exists; empty when none does.
// An absolute name ignores dir.
std::string FindFileNoCase(const std::string& dir, const std::string& name);
// True when path names a regular file that can be opened for reading.
bool IsReadableFile(const std::string& path);
// Directory part of a path, with its trailing slash ("" for a bare name).
std::string DirectoryOf(const std::string& path);
// File name part of a path.
std::string FileNameOf(const std::string& path);

}  // namespace tvx
