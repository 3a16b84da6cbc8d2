/*
 * Opens a runner's data file and closes it again. OpenOutput resolves the name with DataFilePath,
 * asks before replacing an existing file unless forced or appending, readies the record's buffer
 * and opens the file, then links record and runner both ways (o->owner, r->output) and puts the
 * path in the runner window's caption. CloseOutput flushes, undoes those links, clears the caption
 * and tells the main window. SwitchOutputFile reopens a record in place and leaves the links as
 * they are. Failures here are shown in message boxes, not raised.
 */
#include "host/data/output_open.h"

#include <sys/stat.h>

#include <filesystem>
#include <new>

#include "host/data/output_writer.h"
#include "host/script/path_resolve.h"
#include "host/shell/main_window.h"
#include "host/shell/settings.h"
#include "host/shell/shell_messages.h"
#include "platform/message_box.h"
#include "platform/send_message.h"
#include "platform/window.h"
#include "tarvix/numtext.h"
#include "tarvix/runner_window.h"

namespace tvx::data {

namespace {

constexpr const char* kCaption = "Output";

// With no runner, boxes get owner window 0.
TvxWindow OwnerOf(const RunnerRec* r) { return r ? r->window : 0; }

bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// The box text is cut to 160 bytes; every caller's format limits the path to 100 characters.
void ShowBox(TvxWindow owner, const char* format, const std::string& text, unsigned style) {
  char message[160];
  lsprintf(message, sizeof message, format, text.c_str());
  plat::MessageBox(owner, message, kCaption, style);
}

bool AskReplace(TvxWindow owner, const std::string& path) {
  char question[160];
  // Only the file-name part of the path is shown, at most 100 characters.
  lsprintf(question, sizeof question, "Replace existing file %.100s", FileNameOf(path).c_str());
  return plat::MessageBox(owner, question, kCaption, plat::MB_YESNO | plat::MB_ICONQUESTION) == plat::IDYES;
}

// The buffer is allocated on the first open and kept after that. used is reset so that lines left
// from an earlier open are never written. Returns false only when the allocation fails.
bool EnsureBuffer(OutputRec* o) {
  if (!o->buffer) o->buffer.reset(new (std::nothrow) char[OutputRec::kBufferSize]);
  o->used = 0;
  return o->buffer != nullptr;
}

// The main window keeps the closed file at the top of its list of data files.
void TellMainWindow(const std::string& path) {
  if (GhMainWnd && plat::IsWindow(GhMainWnd))
    plat::SendMessage(GhMainWnd, shell::kRecentData, 0, reinterpret_cast<LPARAM>(path.c_str()));
}

}  // namespace

std::string DataFilePath(const char* name) {
  // Example: "run\a.dat" becomes "run/a.dat" and is then put after GszDataDir. "/x/a.dat" is kept
  // as it is.
  std::string path = NormalizeSlashes(name ? name : "");
  if (path.empty() || path[0] != '/') path = std::string(GszDataDir) + path;
  // The case-insensitive search runs only when the exact path is missing. With no match the path
  // stays as given, so a new file gets that spelling.
  if (!Exists(path))
    if (std::string match = FindFileNoCase("", path); !match.empty()) path = match;
  return path;
}

bool OpenOutput(RunnerRec* r, OutputRec* o, bool append, bool force) {
  std::error_code ignored;
  // Errors are ignored here. A directory that cannot be made shows up later as a failed Open.
  std::filesystem::create_directories(GszDataDir, ignored);
  std::string path = DataFilePath(o->file_name);
  // The question comes before any buffer or file work. A No answer returns false without a box.
  if (!append && !force && Exists(path) && !AskReplace(OwnerOf(r), path)) return false;
  auto mode = append ? OutputFile::Mode::kAppend : OutputFile::Mode::kReplace;
  if (!EnsureBuffer(o) || !o->file.Open(path, mode)) {
    ShowBox(OwnerOf(r), "Unable to open %.100s", path, plat::MB_OK | plat::MB_ICONEXCLAMATION);
    return false;
  }
  // Clears any failure left from a previous open of this record, so new lines are taken.
  o->failed = o->failure_reported = false;
  o->failed_path.clear();
  o->owner = r;
  r->output = o;
  if (r->window) RunnerSetCaption(r->window, path.c_str());
  return true;
}

bool CloseOutput(RunnerRec* r, std::string* lost) {
  OutputRec* o = r->output;
  if (!o) return true;
  FlushOutput(*o);
  // A failure that OutCommit has already raised counts as reported and gives true here, so it is
  // not raised twice.
  bool ok = !o->failed || o->failure_reported;
  if (!ok && lost) *lost = o->failed_path;
  std::string path = o->file.path();
  o->file.Close();
  o->used = 0;
  o->failed = o->failure_reported = false;
  o->owner = nullptr;
  r->output = nullptr;
  if (r->window) RunnerSetCaption(r->window, nullptr);
  if (!path.empty()) TellMainWindow(path);
  return ok;
}

void CloseOutputAtEnd(RunnerRec* r) {
  std::string lost;
  if (!CloseOutput(r, &lost))
    ShowBox(OwnerOf(r), "Unable to write %.100s", lost, plat::MB_OK | plat::MB_ICONEXCLAMATION);
}

// Closing first releases the full file's lock. The owner links stay untouched, so writing carries
// on through o. On failure o's file is left closed.
bool SwitchOutputFile(OutputRec* o, const std::string& path) {
  o->file.Close();
  if (!o->file.Open(path, OutputFile::Mode::kReplace)) {
    ShowBox(OwnerOf(o->owner), "Unable to open %.100s", path, plat::MB_OK | plat::MB_ICONEXCLAMATION);
    return false;
  }
  SetOutputFileName(o, path.c_str());
  if (o->owner && o->owner->window) RunnerSetCaption(o->owner->window, path.c_str());
  return true;
}

}  // namespace tvx::data
