// Each input is an INI file, optionally followed by one write: after a NUL,
// the section, key and value of a WritePrivateProfileString call, separated
// by NULs (a missing key or value is a null pointer: delete the section or
// the key). Checks what the profile functions promise: the file as parsed
// lists, cuts and reads back the way profile.h says, an unchanged document
// writes back as it was read, and a write that was accepted reads back.
// The main window's readers of the same file (package submenus, the
// window's place, the fonts) keep their limits whatever it holds.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/config/log_font.h"
#include "host/config/window_placement.h"
#include "host/shell/package_menu.h"
#include "platform/ini_file.h"
#include "platform/profile.h"

namespace {

using tvx::plat::IniDocument;

constexpr const char* kFile = "FUZZ.INI";
// Each probe reads the file again; past these, more probes only slow the
// fuzzer down.
constexpr size_t kMaxSections = 8;
constexpr size_t kMaxKeys = 8;

std::string g_path;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::abort();
}

void Expect(bool ok, const std::string& what) {
  if (!ok) Fail(what);
}

std::string_view Trim(std::string_view s, std::string_view blanks) {
  while (!s.empty() && blanks.find(s.front()) != std::string_view::npos) s.remove_prefix(1);
  while (!s.empty() && blanks.find(s.back()) != std::string_view::npos) s.remove_suffix(1);
  return s;
}

// A buffer of exactly `size` chars, so that AddressSanitizer sees one past it.
struct Buffer {
  explicit Buffer(size_t size) : bytes(new char[size]), size(size) { std::fill_n(bytes.get(), size, '\x55'); }
  std::unique_ptr<char[]> bytes;
  size_t size;
};

// A list call's result against the names it should list, for one buffer size.
void CheckList(const char* section, const std::vector<std::string>& names, size_t size) {
  std::string joined;
  for (const std::string& n : names) joined.append(n).push_back('\0');
  Buffer b(size);
  DWORD r = tvx::plat::GetPrivateProfileString(section, nullptr, "", b.bytes.get(), DWORD(size), kFile);
  std::string_view got(b.bytes.get(), size);
  std::string what = std::string(section ? "key" : "section") + " list, buffer " + std::to_string(size);
  if (size == 1) {
    Expect(r == 0 && got[0] == '\0', what + ": a one-char buffer holds only the end");
  } else if (joined.size() + 1 <= size) {
    Expect(r == joined.size(), what + ": count of a list that fits");
    Expect(got.substr(0, joined.size()) == joined && got[joined.size()] == '\0', what + ": list that fits");
    Expect(!joined.empty() || got[1] == '\0', what + ": an empty list is two NULs");
  } else {
    Expect(r == size - 2, what + ": count of a cut list");
    Expect(got.substr(0, size - 2) == std::string_view(joined).substr(0, size - 2), what + ": cut list");
    Expect(got[size - 2] == '\0' && got[size - 1] == '\0', what + ": a cut list ends in two NULs");
  }
}

// Buffers that fit the list exactly and one char short; for the section
// list also the smallest ones and one cut in the middle.
void CheckLists(const char* section, const std::vector<std::string>& names) {
  size_t n = 1;
  for (const std::string& name : names) n += name.size() + 1;
  if (!section)
    for (size_t size : {size_t(1), size_t(2), n / 2 + 1}) CheckList(section, names, size);
  for (size_t size : {n - 1, n})
    if (size >= 1) CheckList(section, names, size);
}

void CheckValue(const std::string& section, const std::string& key, std::string_view expected) {
  std::string what = "[" + section + "] " + key;
  Buffer whole(expected.size() + 1);
  DWORD r = tvx::plat::GetPrivateProfileString(section.c_str(), key.c_str(), "", whole.bytes.get(),
                                               DWORD(whole.size), kFile);
  Expect(r == expected.size() && std::string_view(whole.bytes.get(), r) == expected && whole.bytes[r] == '\0',
         what + ": value read back whole");
  if (expected.empty()) return;
  Buffer cut(expected.size());
  r = tvx::plat::GetPrivateProfileString(section.c_str(), key.c_str(), "", cut.bytes.get(), DWORD(cut.size), kFile);
  Expect(r == cut.size - 1 && std::string_view(cut.bytes.get(), r) == expected.substr(0, r) && cut.bytes[r] == '\0',
         what + ": value cut to the buffer");
  tvx::plat::GetPrivateProfileInt(section.c_str(), key.c_str(), 0, kFile);
}

// What a document means: its sections, their keys and the keys' values.
std::string Meaning(const IniDocument& doc) {
  std::string out;
  for (const std::string& section : doc.SectionNames()) {
    out += "[" + section + "]\n";
    std::vector<std::string> keys = doc.KeyNames(section).value_or(std::vector<std::string>{});
    for (const std::string& key : keys) out += key + "=" + doc.Value(section, key).value_or("?") + "\n";
  }
  return out;
}

void CheckDocument(std::string_view text) {
  IniDocument doc = IniDocument::Parse(text);
  std::string written = doc.Serialize();
  // Byte for byte only without CRs: a lone CR ending the last line is
  // dropped on the second reading, which changes nothing it means.
  Expect(Meaning(IniDocument::Parse(written)) == Meaning(doc), "a written document reads back as written");
  if (text.find('\r') == std::string_view::npos) Expect(written == text, "an unchanged document writes back as read");

  std::vector<std::string> sections = doc.SectionNames();
  CheckLists(nullptr, sections);
  for (size_t s = 0; s < std::min(sections.size(), kMaxSections); ++s) {
    std::optional<std::vector<std::string>> keys = doc.KeyNames(sections[s]);
    Expect(keys.has_value(), "a listed section has keys: " + sections[s]);
    CheckLists(sections[s].c_str(), *keys);
    for (size_t k = 0; k < std::min(keys->size(), kMaxKeys); ++k) {
      std::optional<std::string> v = doc.Value(sections[s], (*keys)[k]);
      Expect(v.has_value(), "a listed key has a value: " + (*keys)[k]);
      CheckValue(sections[s], (*keys)[k], tvx::plat::StripQuotes(*v));
    }
  }
}

std::optional<std::string> Field(const std::vector<std::string_view>& fields, size_t k) {
  if (k >= fields.size()) return std::nullopt;
  return std::string(fields[k]);
}

void CheckWrite(std::string_view request) {
  std::vector<std::string_view> fields;
  for (size_t start = 0;;) {
    size_t nul = request.find('\0', start);
    fields.push_back(request.substr(start, nul == std::string_view::npos ? nul : nul - start));
    if (nul == std::string_view::npos) break;
    start = nul + 1;
  }
  std::optional<std::string> section = Field(fields, 0), key = Field(fields, 1), value = Field(fields, 2);
  BOOL ok = tvx::plat::WritePrivateProfileString(section->c_str(), key ? key->c_str() : nullptr,
                                                 value ? value->c_str() : nullptr, kFile);
  if (!ok || !key || !value) return;
  // Names are written trimmed of blanks and tabs; the value also loses its
  // line breaks, and reads back without blanks or a pair of quotes round it.
  std::string v = *value;
  std::replace_if(v.begin(), v.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  std::string_view expected = tvx::plat::StripQuotes(Trim(v, " \t\v\f"));
  CheckValue(std::string(Trim(*section, " \t")), std::string(Trim(*key, " \t")), expected);
}

// Every accepted write is flushed to disk: in memory (/dev/shm) that costs
// nothing. A crash leaves the directory behind; tools/fuzz.sh sets TMPDIR
// to one of its own and removes it.
std::string ScratchDirectory() {
  const char* tmp = std::getenv("TMPDIR");
  std::string base = tmp && *tmp ? tmp : access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  std::string pattern = base + "/tvx-fuzz-ini-XXXXXX";
  if (!mkdtemp(pattern.data())) Fail("mkdtemp " + pattern);
  return pattern;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static const std::string dir = ScratchDirectory();
  g_path = dir + "/" + kFile;
  std::atexit([] {
    unlink(g_path.c_str());
    rmdir(dir.c_str());
  });
  tvx::plat::SetProfileDirectory(dir);
  return 0;
}

void CheckShellReaders(std::string_view text) {
  IniDocument ini = IniDocument::Parse(text);
  for (auto [prefix, first] : {std::pair<const char*, unsigned>{"EXPT", 512}, {"ANAL", 768}}) {
    size_t items = 0;
    for (const tvx::PackageMenu& menu : tvx::ReadPackageMenus(ini, prefix, WORD(first))) {
      Expect(menu.title.size() >= 3 && menu.title[0] == '&', "package title " + menu.title);
      for (const tvx::PackageItem& item : menu.items) {
        Expect(item.command == first + items, "package command out of order");
        Expect(!item.path.empty() && item.path.size() <= tvx::kPackagePathMax, "package path " + item.path);
        Expect(item.text.size() <= tvx::kPackageTextMax + 3, "package text too long");
        ++items;
      }
    }
    Expect(items <= tvx::kPackageItemsMax, "too many package items");
  }
  tvx::WindowPlacement p = tvx::ReadWindowPlacement(ini);
  for (int screen : {1, 1280, 1 << 30}) {
    tvx::ScreenRect r = tvx::PlaceOnScreen(p, screen, screen);
    Expect(r.width >= 0 && r.height >= 0 && r.x >= 0 && r.y >= 0, "window placed off the screen");
    Expect(r.x + static_cast<long long>(r.width) <= screen && r.y + static_cast<long long>(r.height) <= screen,
           "window larger than the screen");
  }
  for (const char* section : {tvx::kEditorFontSection, tvx::kSetupFontSection})
    Expect(tvx::ReadLogFont(ini, section).face.size() <= tvx::LogFont::kFaceMax, "face name too long");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t nul = input.find('\0');
  std::string_view text = input.substr(0, nul);
  std::ofstream(g_path, std::ios::binary | std::ios::trunc).write(text.data(), std::streamsize(text.size()));
  CheckDocument(text);
  CheckShellReaders(text);
  if (nul != std::string_view::npos) CheckWrite(input.substr(nul + 1));
  return 0;
}
