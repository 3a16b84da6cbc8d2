// When the disk fills, the output goes on in another file, which the user
// names in the "Disk Full Error" dialog. The dialog as a model: the edit
// field "Send Output to:", the directory it shows with its list of
// directories and drives, OK and Cancel. A front end shows it (beeping as
// it opens) and turns the user's edits, double-clicks and clicks into the
// calls below; the writing thread waits for the answer, at most 60 s on the
// platform clock, and then closes it as if cancelled.
//
// Threads: the model is shared by the writing thread and the front end's
// thread; every call takes its lock, and none calls out while holding it.
#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "host/data/output.h"
#include "platform/handle.h"
#include "tarvix/types.h"
#include "tarvix/wintypes.h"

namespace tvx::data {

class DiskFullDialog {
 public:
  static constexpr const char* kCaption = "Disk Full Error";
  static constexpr const char* kPrompt = "Send Output to:";
  static constexpr size_t kNameMax = 252;
  static constexpr DWORD kTimeoutMs = 60000;
  static constexpr bool kBeepsOnOpen = true;
  // The list's entry for the root, the one drive there is.
  static constexpr const char* kRootEntry = "[-/-]";

  enum class State { kOpen, kOk, kCancelled, kTimedOut };

  // Opens on `directory` (a full path).
  explicit DiskFullDialog(const std::string& directory);
  DiskFullDialog(const DiskFullDialog&) = delete;
  DiskFullDialog& operator=(const DiskFullDialog&) = delete;

  std::string Name() const;
  // Cut to kNameMax characters.
  void SetName(const std::string& name);
  // OK is enabled only while the name is not empty.
  bool OkEnabled() const;
  // The directory shown, ending with a slash.
  std::string Directory() const;
  // "[..]" (below the root), each subdirectory as "[name]" in order, then
  // the root as kRootEntry.
  std::vector<std::string> Entries() const;
  // A double-click on an entry, or "Change" with it selected: enters that
  // directory. False for an entry that is not in the list.
  bool Enter(const std::string& entry);
  // False, changing nothing, while OK is disabled or the dialog is closed.
  bool Ok();
  void Cancel();
  State state() const;

  // The writing thread: waits for OK or Cancel, at most kTimeoutMs on the
  // platform clock, serving messages sent to it meanwhile; then the state.
  State Wait();
  // After OK: the chosen file, ".tmp" added when the name has no extension,
  // a relative name taken in Directory(). Its case is kept.
  std::string ChosenPath() const;

 private:
  void Close(State state);

  mutable std::mutex mutex_;
  std::string name_;       // guarded by mutex_
  std::string directory_;  // guarded by mutex_
  State state_ = State::kOpen;  // guarded by mutex_
  plat::UniqueHandle closed_;  // manual reset; set when the state leaves kOpen
};

// The front end's part: show the dialog and return at once; the user's
// answer reaches the model through its calls. Called on the writing thread.
using DiskFullHandler = std::function<void(std::shared_ptr<DiskFullDialog>)>;
// An empty handler restores the default: without a front end to type a
// name, a message box of the same caption is shown and answered as any box
// is (headless runs), and the output goes to a temporary file.
void SetDiskFullHandler(DiskFullHandler handler);

struct DiskFullAnswer {
  std::string path;       // the chosen file; empty when cancelled or timed out
  std::string directory;  // the directory the dialog showed last
};
// Asks where the output goes on, starting in the process's current
// directory.
DiskFullAnswer AskDiskFull(TvxWindow owner);

// A new, empty file "VEX<hex>.TMP" in `directory` that did not exist before;
// its full path, or empty when none could be made.
std::string MakeTempFile(const std::string& directory);

// The continuation, when o's file took fewer bytes than it was given: the
// output goes on in another file, named by the user in the dialog or, when
// it is cancelled or times out, a new temporary file. The new file starts
// with the line "Tarvix-Cont.from OLDPATH" and then takes `rest`, the bytes
// the full file did not. A second failure is not retried: the output is
// marked failed and false returned.
bool ContinueOutput(OutputRec& o, const char* rest, size_t size);

}  // namespace tvx::data
