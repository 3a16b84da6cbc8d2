/*
 * Checks and stores named sets in INI set files. SetNameProblem and TagProblem reject text that
 * would change the file's sections or keys when read back. Refused runs both and then the
 * platform's file check, before any write or read. SaveSet first adds the set's key to the index,
 * then lets each tagged widget write its keys. RestoreSet needs the index key before any widget
 * reads. SetFilePath turns a script's file name into a path, and SetNames lists the index.
 */
#include "host/setup/set_file.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "host/config/settings.h"
#include "platform/profile.h"
#include "platform/text.h"

namespace tvx::setup {

namespace fs = std::filesystem;

namespace {

bool Blank(char c) { return c == ' ' || c == '\t'; }
// Control characters here are bytes below 0x20, plus DEL.
bool Control(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && Blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && Blank(s.back())) s.remove_suffix(1);
  return s;
}

// The name as a message may show it: control characters as '?'.
std::string Shown(std::string_view name) {
  std::string s(name.substr(0, 60));
  std::replace_if(s.begin(), s.end(), Control, '?');
  return s;
}

bool HasAny(std::string_view s, std::string_view chars) { return s.find_first_of(chars) != std::string_view::npos; }
bool HasControl(std::string_view s) { return std::any_of(s.begin(), s.end(), Control); }

void Say(char (&message)[kSetMessageSize], const std::string& text) {
  // The "%s" format cuts the text to fit the buffer and never reads it as a format.
  std::snprintf(message, kSetMessageSize, "%s", text.c_str());
}

// The file's own problem (not a regular file, too large), as a message.
bool FileRefused(const fs::path& file, const char* action, char (&message)[kSetMessageSize]) {
  std::string why = plat::ProfileProblem(file);
  if (why.empty()) return false;
  Say(message, std::string(action) + " " + file.string() + ": " + why + ".");
  return true;
}

// Everything a save or restore checks before it touches a value.
bool Refused(std::span<const SetupEntry> entries, const fs::path& file, std::string_view name, const char* action,
             char (&message)[kSetMessageSize]) {
  // Checks run in order: the name, then each tag, then the file. The first problem found is the
  // message.
  if (std::string why = SetNameProblem(name); !why.empty()) {
    Say(message, why);
    return true;
  }
  for (const SetupEntry& e : entries)
    if (std::string why = TagProblem(e.tag ? e.tag : ""); !why.empty()) {
      Say(message, why);
      return true;
    }
  return FileRefused(file, action, message);
}

}  // namespace

// The name is trimmed, cut to 40 characters, then trimmed again, so a blank left at the cut is
// dropped: "  Night  " becomes "Night".
std::string SetNameOf(std::string_view name) { return std::string(Trim(Trim(name).substr(0, kSetNameMax))); }

std::string SetNameProblem(std::string_view name) {
  if (Trim(name).empty()) return kNoSetName;
  // Control characters and the reserved signs are looked for in the untrimmed name; the leading
  // ';' test uses the trimmed one.
  if (HasControl(name) || HasAny(name, "[]=") || Trim(name).front() == ';')
    return "Set name \"" + Shown(name) +
           "\" cannot be used: a set name may not hold brackets, '=' or line breaks, nor begin with ';'.";
  // Its values would become set names.
  if (plat::EqualNoCase(Trim(name), kIndexSection))
    return "Set name \"" + Shown(name) + "\" cannot be used: it names the list of sets.";
  return {};
}

std::string TagProblem(std::string_view tag) {
  std::string_view t = Trim(tag);
  // A tag that trims to nothing raises no problem.
  if (t.empty()) return {};
  // Widgets write their keys trimmed but look them up as given.
  if (HasControl(tag) || HasAny(tag, "=") || t.front() == ';' || t.front() == '[' || t.size() != tag.size())
    return "Tag \"" + Shown(tag) +
           "\" cannot be kept in a set file: a tag may not hold '=' or line breaks, nor begin with ';' or '[', "
           "nor begin or end with a blank.";
  return {};
}

fs::path SetFilePath(std::string_view file_name) {
  std::string name(file_name);
  // Backslashes become slashes, so names written with them still split into path parts.
  std::replace(name.begin(), name.end(), '\\', '/');
  fs::path p(name);
  if (p.is_absolute()) return p;
  char dir[TVX_MAX_PATH];
  // The sets directory is read again on each call, with GszSetsDir as the default.
  plat::GetPrivateProfileString(GszAppName, "SetsDir", GszSetsDir, dir, sizeof dir, GszProfile);
  std::string sets = dir;
  std::replace(sets.begin(), sets.end(), '\\', '/');
  // Without a sets directory, a relative name stays relative.
  if (sets.empty()) return p;
  return fs::path(sets) / p;
}

std::vector<std::string> SetNames(const fs::path& file) {
  std::vector<std::string> names;
  size_t used = 0;
  for (const std::string& n : plat::LoadProfile(file).KeyNames(kIndexSection).value_or(std::vector<std::string>{})) {
    // The list's own closing NUL takes the last character.
    if (used + n.size() + 1 > kIndexTextMax - 1) break;
    used += n.size() + 1;
    names.push_back(n);
  }
  return names;
}

SetStatus SaveSet(std::span<const SetupEntry> entries, const fs::path& file, std::string_view name,
                  char (&message)[kSetMessageSize]) {
  std::string set = SetNameOf(name);
  if (Refused(entries, file, set, "Cannot write", message)) return SetStatus::kRefused;
  // A new sets directory is made on the first save into it.
  std::error_code ec;
  // A failure here is left in ec; the index write below then decides the status.
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  std::string path = file.string();
  // The index key is written before any widget's keys; if it fails, nothing else is written.
  if (!plat::WritePrivateProfileString(kIndexSection, set.c_str(), "", path.c_str())) return SetStatus::kFailed;
  for (const SetupEntry& e : entries)
    if (e.item.Save && e.tag && e.tag[0]) e.item.Save(e.item.object, path.c_str(), set.c_str());
  return SetStatus::kDone;
}

SetStatus RestoreSet(std::span<const SetupEntry> entries, const fs::path& file, std::string_view name,
                     char (&message)[kSetMessageSize]) {
  std::string set = SetNameOf(name);
  if (Refused(entries, file, set, "Cannot read", message)) return SetStatus::kRefused;
  // A set missing from the index returns before any widget reads.
  if (!plat::LoadProfile(file).Value(kIndexSection, set)) return SetStatus::kNotFound;
  std::string path = file.string();
  for (const SetupEntry& e : entries)
    if (e.item.Restore && e.tag && e.tag[0]) e.item.Restore(e.item.object, path.c_str(), set.c_str());
  return SetStatus::kDone;
}

}  // namespace tvx::setup
