// Private-profile (INI) files as Windows reads and writes them:
// - names compare without regard to case; values are trimmed of blanks and
//   of one pair of matching quotes; a missing value gives the default, with
//   its trailing blanks removed;
// - a null section lists the section names, a null key the section's key
//   names, each ending in '\0', the list in a second '\0'; a list that does
//   not fit is cut and ends in two '\0' (the result is then size - 2), a
//   value that does not fit is cut (the result is then size - 1);
// - writing a null key deletes the section, a null value the key;
// - a file name without a directory lives in the profile directory, and
//   nowhere while none is set (never in the current directory);
//   backslashes in paths are read as slashes;
// - only regular files of at most kMaxSettingsFileSize bytes are read or
//   written (atomic_file.h); any other file reads as empty and is never
//   written, and ProfileProblem says why.
// Every write rewrites the file atomically under a lock of its own, taken
// in this process and across processes (CrossProcessLock, atomic_file.h),
// so no writer loses another's update. Line breaks in
// a written value become blanks, and names that would not read back as
// written (a key with '=' or starting with ';', a section with ']', any
// line break) are refused.
#pragma once
#include <filesystem>
#include <functional>
#include <string>

#include "platform/ini_file.h"
#include "tarvix/wintypes.h"

namespace tvx::plat {

void SetProfileDirectory(const std::filesystem::path& dir);
// Empty for a bare name while no profile directory is set.
std::filesystem::path ProfilePath(const char* file);
// Why the file cannot be used as a settings file ("not a regular file",
// "larger than 4 MiB", ...), to end a message that names it; empty when it
// can be, or is missing (it reads as empty and may be created).
std::string ProfileProblem(const std::filesystem::path& file);

// Keys that `file` (a name as the readers give it) reads as holding while
// it has no section `marker`: the program's built-in configuration, in
// force until the user writes that section. Keys the file has win; nothing
// of the defaults is ever written to the file. Replaces earlier defaults
// for the file; an empty document removes them.
void SetProfileDefaults(const char* file, const std::string& marker, const IniDocument& defaults);

DWORD GetPrivateProfileString(const char* section, const char* key, const char* fallback,
                              char* buffer, DWORD size, const char* file);
// The value's integer: optional sign, then decimal digits or a 0x, 0o or
// 0b prefix; reading stops at the first other character ("12ab" is 12,
// "ab" is 0). An absent or empty value gives the default.
UINT GetPrivateProfileInt(const char* section, const char* key, int fallback, const char* file);
BOOL WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* file);

// For C++ callers: the file read under its lock (empty when missing or
// refused), and a read-change-write of it; `change` returns false to leave
// the file alone. A refused file is not written, nor one that the change
// would take past the size limit: the result is then false.
IniDocument LoadProfile(const std::filesystem::path& file);
bool UpdateProfile(const std::filesystem::path& file, const std::function<bool(IniDocument&)>& change);

}  // namespace tvx::plat
