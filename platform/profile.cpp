/*
 * Implements Windows-style private profile reads and writes over IniDocument. A name is turned
 * into a path by ProfilePath. LoadProfile reads the file under a per-path in-process mutex, then
 * overlays any registered defaults. UpdateProfile takes the same mutex plus a cross-process lock,
 * reads again, applies the change, and atomically replaces the file. The Get functions copy
 * section lists, key lists or values into caller buffers with Windows-style truncation.
 */
#include "platform/profile.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

#include "platform/atomic_file.h"
#include "platform/last_error.h"
#include "platform/text.h"

namespace tvx::plat {

namespace {
namespace fs = std::filesystem;

std::mutex g_mutex;
fs::path g_directory;                                     // guarded by g_mutex
// Keyed by the canonical path string, so different spellings of one file share a mutex; entries
// are never removed.
std::map<std::string, std::shared_ptr<std::mutex>> g_file_locks;  // guarded by g_mutex

struct ProfileDefaults {
  std::string file;
  std::string marker;
  IniDocument keys;
};
std::mutex g_defaults_mutex;
std::vector<ProfileDefaults> g_defaults;  // guarded by g_defaults_mutex

std::shared_ptr<std::mutex> FileLock(const fs::path& file) {
  std::error_code ec;
  fs::path key = fs::weakly_canonical(fs::absolute(file, ec), ec);
  std::lock_guard lock(g_mutex);
  // A shared_ptr lets the caller keep the mutex locked after g_mutex is released.
  auto& m = g_file_locks[key.string()];
  if (!m) m = std::make_shared<std::mutex>();
  return m;
}

// A refused file reads as empty; *refusal (if given) says what was found.
IniDocument ReadLocked(const fs::path& file, FileRefusal* refusal = nullptr) {
  // An empty path reads as missing without touching the disk.
  FileRead r = file.empty() ? FileRead{FileRefusal::kMissing, 0, {}} : ReadRegularFile(file);
  if (refusal) *refusal = r.refusal;
  return r.refusal == FileRefusal::kNone ? IniDocument::Parse(r.text) : IniDocument{};
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::string Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return std::string(TrimRight(s));
}

// Whether the reader finds the key again under its name: a line that starts
// with '[' is a section, and the reader also trims form feeds and vertical
// tabs around a key.
bool KeyReadsBack(std::string_view k) {
  auto odd_blank = [](char c) { return c == '\v' || c == '\f'; };
  // For example "a=b" and ";x" are refused, and "a b" is accepted.
  return !k.empty() && k.front() != ';' && k.front() != '[' && !odd_blank(k.front()) && !odd_blank(k.back()) &&
         k.find('=') == std::string_view::npos && !HasLineBreak(k);
}


// Names in a list, each ending in '\0', cut to the buffer as Windows does.
DWORD CopyList(const std::vector<std::string>& names, char* buffer, DWORD size) {
  std::string joined;
  for (const std::string& n : names) joined.append(n).push_back('\0');
  // A one-char buffer gets an empty string and 0.
  if (size == 1) {
    buffer[0] = '\0';
    return 0;
  }
  // Fits when the names plus the final '\0' fit: "ab","c" joins to "ab\0c\0" (5), needs 6, returns
  // 5. An empty list writes two '\0' and returns 0.
  if (joined.size() + 1 <= size) {
    std::copy(joined.begin(), joined.end(), buffer);
    buffer[joined.size()] = '\0';
    if (joined.empty() && size >= 2) buffer[1] = '\0';
    return static_cast<DWORD>(joined.empty() ? 0 : joined.size());
  }
  // Cut: with the list above and size 5, "ab\0" is copied, buffer[3] and buffer[4] become '\0',
  // and the result is 3; the cut may fall inside a name.
  std::copy_n(joined.begin(), size - 2, buffer);
  buffer[size - 2] = '\0';
  buffer[size - 1] = '\0';
  return size - 2;
}

DWORD CopyValue(std::string_view value, char* buffer, DWORD size) {
  return static_cast<DWORD>(CopyOut(value, buffer, size));
}

// Parses the integer of a profile value; see GetPrivateProfileInt.
long long ParseProfileInt(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  bool negative = false;
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  int base = 10;
  if (s.size() >= 2 && s[0] == '0') {
    // A prefix needs at least two chars, so "0" alone is decimal; | 0x20 lowers the letter, so
    // "0X1f" is hex.
    char p = static_cast<char>(s[1] | 0x20);
    base = p == 'x' ? 16 : p == 'o' ? 8 : p == 'b' ? 2 : 10;
    if (base != 10) s.remove_prefix(2);
  }
  unsigned long long v = 0;
  for (char c : s) {
    // Chars that are not hex digits map to 99, so any digit at or above the base stops reading:
    // "0b12" gives 1.
    int d = (c >= '0' && c <= '9') ? c - '0' : ((c | 0x20) >= 'a' && (c | 0x20) <= 'f') ? (c | 0x20) - 'a' + 10 : 99;
    if (d >= base) break;
    // Kept to 32 bits at each step: "0x100000001" gives 1, and "-1" gives -1, which the caller
    // casts to 0xFFFFFFFF.
    v = (v * static_cast<unsigned>(base) + static_cast<unsigned>(d)) & 0xFFFFFFFFull;
  }
  return negative ? -static_cast<long long>(v) : static_cast<long long>(v);
}
}  // namespace

void SetProfileDirectory(const fs::path& dir) {
  std::lock_guard lock(g_mutex);
  g_directory = dir;
}

fs::path ProfilePath(const char* file) {
  std::string name = file ? file : "";
  // Slashes are normalized first, so "dir\a.ini" counts as having a parent and is used as given.
  std::replace(name.begin(), name.end(), '\\', '/');
  fs::path p(name);
  if (p.is_absolute() || p.has_parent_path()) return p;
  std::lock_guard lock(g_mutex);
  // An empty path reads as an empty file and is refused by UpdateProfile.
  return g_directory.empty() || p.empty() ? fs::path() : g_directory / p;
}

std::string ProfileProblem(const fs::path& file) {
  if (file.empty()) return {};
  FileRead r = ReadRegularFile(file);
  // A missing file is no problem, because it reads as empty and can be created.
  return r.refusal == FileRefusal::kMissing ? std::string() : RefusalText(r);
}

namespace {
void ApplyDefaults(const fs::path& file, IniDocument& doc) {
  std::vector<ProfileDefaults> all;
  {
    std::lock_guard lock(g_defaults_mutex);
    if (g_defaults.empty()) return;
    // The defaults are copied under the lock and applied after it is released.
    all = g_defaults;
  }
  for (const ProfileDefaults& d : all) {
    // Each entry is matched by resolved path, and skipped when the file already has its marker
    // section.
    if (ProfilePath(d.file.c_str()) != file || doc.HasSection(d.marker)) continue;
    for (const std::string& section : d.keys.SectionNames()) {
      if (!doc.HasSection(section)) doc.AddSection(section);
      for (const std::string& key : d.keys.KeyNames(section).value_or(std::vector<std::string>{}))
        if (!doc.Value(section, key)) doc.Set(section, key, d.keys.Value(section, key).value_or(""));
    }
  }
}
}  // namespace

void SetProfileDefaults(const char* file, const std::string& marker, const IniDocument& defaults) {
  std::lock_guard lock(g_defaults_mutex);
  std::erase_if(g_defaults, [&](const ProfileDefaults& d) { return d.file == file; });
  // An empty document only removes the file's earlier defaults.
  if (!defaults.SectionNames().empty()) g_defaults.push_back({file, marker, defaults});
}

IniDocument LoadProfile(const fs::path& file) {
  if (file.empty()) return {};
  IniDocument doc;
  {
    auto m = FileLock(file);
    std::lock_guard lock(*m);
    doc = ReadLocked(file);
  }
  // Defaults are applied after the file lock is released; they never reach the file, since
  // UpdateProfile reads with ReadLocked alone.
  ApplyDefaults(file, doc);
  return doc;
}

bool UpdateProfile(const fs::path& file, const std::function<bool(IniDocument&)>& change) {
  if (file.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  auto m = FileLock(file);
  std::lock_guard lock(*m);
  // Other processes (a second program, a tool) rewrite the file too.
  CrossProcessLock others(file);
  FileRefusal refusal;
  IniDocument doc = ReadLocked(file, &refusal);
  // Rewriting what could not be read would lose it.
  if (refusal != FileRefusal::kNone && refusal != FileRefusal::kMissing) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  // A change that reports nothing to do leaves the file alone and counts as success.
  if (!change(doc)) return true;
  std::string text = doc.Serialize();
  if (text.size() > kMaxSettingsFileSize) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  int error = 0;
  if (ReplaceFileAtomically(file, text, &error)) return true;
  SetLastError(error == ENOENT ? ERROR_PATH_NOT_FOUND : error == EACCES ? ERROR_ACCESS_DENIED : ERROR_WRITE_FAULT);
  return false;
}

DWORD GetPrivateProfileString(const char* section, const char* key, const char* fallback,
                              char* buffer, DWORD size, const char* file) {
  if (!buffer || size == 0) return 0;
  IniDocument doc = LoadProfile(ProfilePath(file));
  // A null section lists the sections, and a null key lists the keys of the section, which is
  // empty when the section is absent.
  if (!section) return CopyList(doc.SectionNames(), buffer, size);
  if (!key) return CopyList(doc.KeyNames(section).value_or(std::vector<std::string>{}), buffer, size);
  std::optional<std::string> v = doc.Value(section, key);
  if (v) return CopyValue(StripQuotes(*v), buffer, size);
  SetLastError(ERROR_FILE_NOT_FOUND);
  // A missing key sets ERROR_FILE_NOT_FOUND and copies the fallback with trailing blanks removed.
  return CopyValue(TrimRight(fallback ? fallback : ""), buffer, size);
}

UINT GetPrivateProfileInt(const char* section, const char* key, int fallback, const char* file) {
  // A null section or key gives the fallback; a negative fallback comes back as its unsigned bit
  // pattern.
  if (!section || !key) return static_cast<UINT>(fallback);
  std::optional<std::string> v = LoadProfile(ProfilePath(file)).Value(section, key);
  if (!v || StripQuotes(*v).empty()) return static_cast<UINT>(fallback);
  return static_cast<UINT>(ParseProfileInt(StripQuotes(*v)));
}

BOOL WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* file) {
  std::string sec = section ? Trimmed(section) : "";
  std::string k = key ? Trimmed(key) : "";
  // Names are checked after trimming, so " a " is written as "a"; a null key skips the key check
  // because it deletes the section.
  if (!section || !file || sec.find(']') != std::string::npos || HasLineBreak(sec) ||
      (key && !KeyReadsBack(k))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string v = value ? Trimmed(value) : "";
  std::replace_if(v.begin(), v.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return UpdateProfile(ProfilePath(file), [&](IniDocument& doc) {
    // The delete results tell UpdateProfile whether anything changed, so deleting what is absent
    // does not rewrite the file.
    if (!key) return doc.DeleteSection(sec);
    if (!value) return doc.DeleteKey(sec, k);
    // An equal value leaves the file unwritten.
    if (doc.Value(sec, k) == v) return false;
    doc.Set(sec, k, v);
    return true;
  });
}

}  // namespace tvx::plat
