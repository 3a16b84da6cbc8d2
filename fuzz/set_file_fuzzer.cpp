// Each input is a set file, then after a NUL a set name, then after another
// NUL a tag. Checks what set files promise: the set list stays within its
// bound and holds only names of the index; a restore either refuses with a
// reason, finds nothing and changes nothing, or finds the set; a save that
// was not refused is listed afterwards and its value reads back.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "host/setup/set_file.h"
#include "platform/ini_file.h"
#include "platform/profile.h"

namespace {

using tvx::setup::SetStatus;

std::string g_dir;
std::string g_path;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::abort();
}

void Expect(bool ok, const std::string& what) {
  if (!ok) Fail(what);
}

// A widget that keeps the text of its tag, as parameter widgets do.
struct Param {
  std::string tag;
  std::string value;
  bool restored = false;
};

tvx::setup::SetupEntry Entry(Param* p) {
  tvx::setup::SetupEntry e{};
  e.item.object = p;
  e.item.Save = [](void* o, const char* file, const char* set) {
    auto* p = static_cast<Param*>(o);
    tvx::plat::WritePrivateProfileString(set, p->tag.c_str(), p->value.c_str(), file);
  };
  e.item.Restore = [](void* o, const char* file, const char* set) {
    auto* p = static_cast<Param*>(o);
    std::optional<std::string> v = tvx::plat::LoadProfile(file).Value(set, p->tag);
    if (v) p->value = *v;
    p->restored = true;
  };
  e.tag = p->tag.c_str();
  return e;
}

std::string_view Next(std::string_view& input) {
  size_t nul = input.find('\0');
  std::string_view field = input.substr(0, nul);
  input = nul == std::string_view::npos ? std::string_view() : input.substr(nul + 1);
  return field;
}

void CheckSetList(std::string_view text) {
  size_t used = 0;
  tvx::plat::IniDocument doc = tvx::plat::IniDocument::Parse(text);
  for (const std::string& name : tvx::setup::SetNames(g_path)) {
    used += name.size() + 1;
    Expect(doc.Value(tvx::setup::kIndexSection, name).has_value(), "a listed set is in the index: " + name);
  }
  Expect(used < tvx::setup::kIndexTextMax, "the set list stays within its bound");
}

void CheckRestore(const std::string& set, const std::string& tag) {
  Param p{tag, "unchanged"};
  tvx::setup::SetupEntry e = Entry(&p);
  char message[tvx::setup::kSetMessageSize] = {};
  switch (tvx::setup::RestoreSet({&e, 1}, g_path, set, message)) {
    case SetStatus::kRefused:
      Expect(message[0] != '\0', "a refusal says why");
      [[fallthrough]];
    case SetStatus::kNotFound:
    case SetStatus::kFailed:
      Expect(!p.restored && p.value == "unchanged", "a set not restored changes nothing");
      break;
    case SetStatus::kDone:
      Expect(!tvx::setup::SetNameOf(set).empty(), "a restored set has a name");
      break;
  }
}

void CheckSave(const std::string& set, const std::string& tag) {
  Param p{tag, "saved value"};
  tvx::setup::SetupEntry e = Entry(&p);
  char message[tvx::setup::kSetMessageSize] = {};
  SetStatus s = tvx::setup::SaveSet({&e, 1}, g_path, set, message);
  if (s == SetStatus::kRefused) return Expect(message[0] != '\0', "a refusal says why");
  if (s != SetStatus::kDone) return;
  Param back{tag, "before"};
  tvx::setup::SetupEntry b = Entry(&back);
  Expect(tvx::setup::RestoreSet({&b, 1}, g_path, set, message) == SetStatus::kDone, "a saved set is found");
  std::string_view t = tag;
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  if (!t.empty()) Expect(back.value == "saved value", "a saved value reads back");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* tmp = std::getenv("TMPDIR");
  std::string base = tmp && *tmp ? tmp : access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  static std::string dir = base + "/tvx-fuzz-set-XXXXXX";
  if (!mkdtemp(dir.data())) Fail("mkdtemp " + dir);
  g_dir = dir;
  g_path = dir + "/FUZZ.SET";
  std::atexit([] {
    unlink(g_path.c_str());
    rmdir(g_dir.c_str());
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string_view text = Next(input);
  std::string set(Next(input));
  std::string tag(Next(input));
  std::ofstream(g_path, std::ios::binary | std::ios::trunc).write(text.data(), std::streamsize(text.size()));
  CheckSetList(text);
  CheckRestore(set, tag);
  CheckSave(set, tag);
  return 0;
}
