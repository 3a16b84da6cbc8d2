// Set files: named sets of parameter values in an INI file. Section "INDEX"
// holds one key per set (the set name, an empty value); each set has a
// section of its own in which every widget whose object has a tag keeps
// one or more keys under that tag. The widgets read and write their own
// keys (SetupItem Save and Restore); this file owns the index and the
// checks that keep a hostile name from breaking the file's structure.
//
// Any thread; each write is one locked, atomic rewrite of the file
// (profile.h), so runners saving sets into one file at once lose nothing.
// Messages are written into caller buffers: the natives that call this
// raise run-time errors and may hold no string of their own.
#pragma once
#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "tarvix/setup_item.h"

namespace tvx::setup {

inline constexpr const char* kIndexSection = "INDEX";
inline constexpr size_t kSetNameMax = 40;
// The set list of the Save and Restore dialogs reads this much key text.
inline constexpr size_t kIndexTextMax = 1024;
inline constexpr size_t kSetMessageSize = 400;
inline constexpr const char* kNoSetName = "Set name not specified";

// One widget of a Setup: the record its object filled and the object's tag
// (empty: the widget is neither saved nor restored).
struct SetupEntry {
  SetupItem item;
  const char* tag;
};

enum class SetStatus {
  kDone,
  kNotFound,  // restore: the set is not in the file's index
  kFailed,    // save: the index could not be written
  kRefused,   // a name, a tag or the file itself: the message says why
};

// The set name as it is stored: the first kSetNameMax characters, without
// the blanks around it that the file would not keep.
std::string SetNameOf(std::string_view name);
// Why a name cannot be a set name or a tag a key of a set; empty when it
// can. Brackets, '=', control characters (line breaks among them) and a
// leading ';' would change what the file says when read back; a tag with
// blanks around it would be written without them and never found again.
std::string SetNameProblem(std::string_view name);
std::string TagProblem(std::string_view tag);

// A script's FileName: relative to the sets directory, which is read again
// from the program's INI file (key SetsDir) as the user may have moved it.
std::filesystem::path SetFilePath(std::string_view file_name);

// The set names the file's index lists, in file order, no more than
// kIndexTextMax characters of them (each counting its terminating NUL, as
// the dialog's buffer does). A missing or refused file lists none.
std::vector<std::string> SetNames(const std::filesystem::path& file);

// Checks the name, every tag and the file, then writes the set: the index
// key, then each widget's Save. `message` gets the reason of kRefused.
SetStatus SaveSet(std::span<const SetupEntry> entries, const std::filesystem::path& file, std::string_view name,
                  char (&message)[kSetMessageSize]);
// The same checks; a set the index does not list is kNotFound and changes
// nothing; else each widget's Restore.
SetStatus RestoreSet(std::span<const SetupEntry> entries, const std::filesystem::path& file, std::string_view name,
                     char (&message)[kSetMessageSize]);

}  // namespace tvx::setup
