/*
 * Carries output on into a new file when the disk fills: ContinueOutput asks where to go on
 * through AskDiskFull, switches the output file and writes a continuation line followed by the
 * unwritten bytes. AskDiskFull builds a DiskFullDialog model, hands it to the installed front-end
 * handler or, without one, to a message box, and then blocks in Wait until OK, Cancel or the
 * timeout closes it. The model is shared between the two threads, with each accessor taking the
 * mutex; the first Close wins and sets the manual-reset event that Wait sleeps on. A cancel, a
 * timeout or a name that is the full file itself leads to MakeTempFile in the last directory
 * shown.
 */
#include "host/data/disk_full.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>

#include "host/config/settings.h"
#include "host/data/data_file_format.h"
#include "platform/event.h"
#include "platform/handler_slot.h"
#include "platform/message_box.h"
#include "platform/wait.h"
#include "tarvix/numtext.h"

namespace tvx::data {

namespace fs = std::filesystem;

namespace {

// The handler from SetDiskFullHandler; when it is empty, AskDiskFull falls back to AskWithBox.
plat::HandlerSlot<DiskFullHandler> g_handler;

std::string WithSlash(std::string dir) {
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

// The trailing slash is taken off first, so the parent is one real level up: "/a/b/" gives "/a/b",
// then "/a", then "/a/".
std::string ParentOf(const std::string& dir) {
  fs::path p = fs::path(dir).parent_path();  // drops the trailing slash's empty name
  return WithSlash(p.has_parent_path() ? p.parent_path().string() : "/");
}

// The error_code overloads turn an unreadable directory into a short or empty list instead of an
// exception; sorting gives Entries its stable order.
std::vector<std::string> Subdirectories(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code error;
  for (auto it = fs::directory_iterator(dir, error); !error && it != fs::directory_iterator(); it.increment(error))
    if (it->is_directory(error)) names.push_back(it->path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

bool HasExtension(const std::string& path) {
  // Only the last path component is searched, so "/x.d/run" has no extension; with no slash,
  // rfind's npos + 1 is 0 and the whole name is searched.
  std::string name = path.substr(path.rfind('/') + 1);
  return name.find('.') != std::string::npos;
}

std::string CurrentDirectory() {
  std::error_code error;
  fs::path p = fs::current_path(error);
  // If the current directory cannot be read, the dialog opens on the root.
  return WithSlash(error ? "/" : p.string());
}

// No front end can take a name: the box tells what happened, and whatever
// the answer, the output goes on in a temporary file.
void AskWithBox(TvxWindow owner, DiskFullDialog& dialog) {
  plat::MessageBox(owner, DiskFullDialog::kPrompt, DiskFullDialog::kCaption,
                   plat::MB_OKCANCEL | plat::MB_ICONEXCLAMATION | plat::MB_DEFBUTTON2);
  // The box blocks until it is answered, so the event is already set when AskDiskFull calls Wait,
  // which returns kCancelled at once.
  dialog.Cancel();
}

// Where the output goes on. A name that is the full file itself would
// empty it when opened for replacing, so that answer gets a temporary file
// as a cancel does.
std::string ContinuationPath(OutputRec& o) {
  DiskFullAnswer answer = AskDiskFull(o.owner ? o.owner->window : 0);
  // Opening the full file for replacing would wipe out what it already holds, so that answer is
  // treated like a cancel.
  if (!answer.path.empty() && !o.file.IsSameFile(answer.path)) return answer.path;
  return MakeTempFile(answer.directory);
}

// Records which file failed and gives back false, so callers can write "return Fail(...)".
bool Fail(OutputRec& o, const std::string& path) {
  o.failed = true;
  o.failed_path = path;
  return false;
}

}  // namespace

DiskFullDialog::DiskFullDialog(const std::string& directory)
    : directory_(WithSlash(directory)), closed_(plat::CreateEvent(true, false)) {}

std::string DiskFullDialog::Name() const {
  std::lock_guard lock(mutex_);
  return name_;
}

void DiskFullDialog::SetName(const std::string& name) {
  std::lock_guard lock(mutex_);
  name_ = name.substr(0, kNameMax);
}

bool DiskFullDialog::OkEnabled() const {
  std::lock_guard lock(mutex_);
  return state_ == State::kOpen && !name_.empty();
}

std::string DiskFullDialog::Directory() const {
  std::lock_guard lock(mutex_);
  return directory_;
}

// Reads the directory through Directory() and lists it without the lock, because listing the disk
// may be slow.
std::vector<std::string> DiskFullDialog::Entries() const {
  std::string dir = Directory();
  std::vector<std::string> entries;
  if (dir != "/") entries.push_back("[..]");
  for (const std::string& name : Subdirectories(dir)) entries.push_back("[" + name + "]");
  entries.push_back(kRootEntry);
  return entries;
}

bool DiskFullDialog::Enter(const std::string& entry) {
  std::vector<std::string> entries = Entries();
  // Only entries the list offers now are accepted; the lock is taken again after the listing, so
  // the change is applied to the directory held at that moment.
  if (std::find(entries.begin(), entries.end(), entry) == entries.end()) return false;
  std::lock_guard lock(mutex_);
  if (entry == kRootEntry)
    directory_ = "/";
  else if (entry == "[..]")
    directory_ = ParentOf(directory_);
  else
    directory_ += entry.substr(1, entry.size() - 2) + "/";
  return true;
}

bool DiskFullDialog::Ok() {
  {
    std::lock_guard lock(mutex_);
    // Mirrors OkEnabled; Close then checks the state again, so an OK racing a Cancel or a timeout
    // loses cleanly.
    if (state_ != State::kOpen || name_.empty()) return false;
  }
  Close(State::kOk);
  return true;
}

void DiskFullDialog::Cancel() { Close(State::kCancelled); }

DiskFullDialog::State DiskFullDialog::state() const {
  std::lock_guard lock(mutex_);
  return state_;
}

void DiskFullDialog::Close(State state) {
  {
    std::lock_guard lock(mutex_);
    // Only the first close counts; later OK, Cancel or timeout calls change nothing. The event is
    // set after the lock is released.
    if (state_ != State::kOpen) return;
    state_ = state;
  }
  plat::SetEvent(closed_.get());
}

DiskFullDialog::State DiskFullDialog::Wait() {
  // If the front end answers just as the wait times out, Close(kTimedOut) does nothing and the
  // user's answer is returned.
  if (plat::WaitAndServe(closed_.get(), kTimeoutMs) == WAIT_TIMEOUT) Close(State::kTimedOut);
  return state();
}

std::string DiskFullDialog::ChosenPath() const {
  std::lock_guard lock(mutex_);
  // A leading slash makes the name absolute; otherwise it is taken in the shown directory, so
  // "out" in "/data/" becomes "/data/out.tmp".
  std::string path = !name_.empty() && name_[0] == '/' ? name_ : directory_ + name_;
  return HasExtension(path) ? path : path + ".tmp";
}

void SetDiskFullHandler(DiskFullHandler handler) { g_handler.Set(std::move(handler)); }

DiskFullAnswer AskDiskFull(TvxWindow owner) {
  // Shared because the front end may still hold the model after Wait has returned.
  auto dialog = std::make_shared<DiskFullDialog>(CurrentDirectory());
  if (DiskFullHandler handler = g_handler.Get())
    handler(dialog);
  else
    AskWithBox(owner, *dialog);
  DiskFullDialog::State state = dialog->Wait();
  // The directory is returned even on a cancel, so the temporary file goes where the user last
  // looked.
  return {state == DiskFullDialog::State::kOk ? dialog->ChosenPath() : std::string(), dialog->Directory()};
}

std::string MakeTempFile(const std::string& directory) {
  // As the system's temporary names: a 16-bit number in hexadecimal, tried
  // from a varying start until a name is free.
  auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  // A start mixed from the clock and the process id spreads concurrent callers across the 16-bit
  // range; for example, start 0xFFFE visits 0xFFFE, 0xFFFF, skips 0 and tries 1 ("VEX1.TMP").
  unsigned start = unsigned(now ^ ::getpid()) & 0xFFFFu;
  for (unsigned k = 0; k < 0x10000u; ++k) {
    unsigned unique = (start + k) & 0xFFFFu;
    if (unique == 0) continue;
    char name[16];
    lsprintf(name, sizeof name, "VEX%X.TMP", unique);
    std::string path = WithSlash(directory) + name;
    // O_EXCL makes creation fail if the name exists, so a file that was already there is never
    // returned or truncated.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      return path;
    }
    // Any error other than the name being taken (for example, an unwritable directory) would
    // repeat for every name, so the search stops.
    if (errno != EEXIST) return {};
  }
  return {};
}

bool ContinueOutput(OutputRec& o, const char* rest, size_t size) {
  // Taken before SwitchOutputFile replaces o.file; FieldText then turns any TAB, CR or LF in the
  // path into blanks so the line stays one field.
  std::string old = o.file.path();
  std::string line = FieldText((std::string(GszAppName) + "-Cont.from " + old).c_str()) + "\r\n";
  std::string path = ContinuationPath(o);
  // With no file to go on in, the failure is charged to the old file.
  if (path.empty()) return Fail(o, old);
  if (!SwitchOutputFile(&o, path)) return Fail(o, path);
  // A short write of either the continuation line or the rest counts as the second failure and is
  // not retried.
  if (o.file.Write(line.data(), line.size()) != line.size() || o.file.Write(rest, size) != size)
    return Fail(o, path);
  return true;
}

}  // namespace tvx::data
