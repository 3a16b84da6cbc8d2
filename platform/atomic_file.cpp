/*
 * Reads and atomically replaces small settings files with POSIX calls, and locks them across
 * processes. ReadRegularFile stats the path, opens it without blocking, checks the opened
 * descriptor again with fstat, and only then reads up to a limit; ReadWholeFile turns any refusal
 * into an empty optional. ReplaceFileAtomically writes a temporary file beside the target, with
 * links resolved, and renames it over the target. CrossProcessLock holds flock on a sibling lock
 * file for writers that read, change and write back.
 */
#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tvx::plat {

namespace {
namespace fs = std::filesystem;

// Loops because write may store fewer bytes than asked; EINTR retries, and a write of zero bytes
// counts as failure so the loop cannot spin.
bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// The file a path finally names, so a link is kept and its target replaced.
fs::path Target(const fs::path& path) {
  std::error_code ec;
  // weakly_canonical resolves links in the part of the path that exists; on error the path is used
  // as given.
  fs::path p = fs::weakly_canonical(path, ec);
  return ec ? path : p;
}

struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

FileRead Refused(FileRefusal why, int error = 0) { return FileRead{why, error, {}}; }

// Reads at most limit + 1 bytes: one more than allowed tells a file that
// grew past the limit after fstat.
FileRead ReadOpened(int fd, size_t limit) {
  FileRead r;
  char buf[16384];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Refused(FileRefusal::kUnreadable, errno);
    if (n == 0) return r;
    // With a 4 MiB limit, a file that grew by even one byte after fstat is refused on the chunk
    // that pushes the total past 4194304.
    if (r.text.size() + size_t(n) > limit) return Refused(FileRefusal::kTooLarge);
    r.text.append(buf, size_t(n));
  }
}
}  // namespace

FileRead ReadRegularFile(const fs::path& path, size_t limit) {
  // A device is refused before it is opened: opening some has effects.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    int e = errno;
    return e == ENOENT || e == ENOTDIR ? Refused(FileRefusal::kMissing) : Refused(FileRefusal::kUnreadable, e);
  }
  if (!S_ISREG(st.st_mode)) return Refused(FileRefusal::kNotRegular);
  // The path may have been swapped since: open without waiting for a
  // writer, then check what was opened.
  Fd f{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
  if (f.fd < 0) return errno == ENOENT ? Refused(FileRefusal::kMissing) : Refused(FileRefusal::kUnreadable, errno);
  if (::fstat(f.fd, &st) != 0) return Refused(FileRefusal::kUnreadable, errno);
  if (!S_ISREG(st.st_mode)) return Refused(FileRefusal::kNotRegular);
  if (st.st_size < 0 || uint64_t(st.st_size) > limit) return Refused(FileRefusal::kTooLarge);
  return ReadOpened(f.fd, limit);
}

std::optional<std::string> ReadWholeFile(const fs::path& path) {
  FileRead r = ReadRegularFile(path);
  if (r.refusal != FileRefusal::kNone) return std::nullopt;
  return std::move(r.text);
}

bool ReplaceFileAtomically(const fs::path& path, std::string_view contents, int* error) {
  fs::path target = Target(path);
  struct stat old {};
  bool exists = ::stat(target.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) {
    if (error) *error = EINVAL;
    return false;
  }
  fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
  // mkstemp fills in the six X's in place, hence the writable buffer; the temporary sits in the
  // target's own directory, so the rename stays within one file system.
  std::string tmp = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
  int fd = ::mkstemp(tmp.data());
  if (fd < 0) {
    if (error) *error = errno;
    return false;
  }
  // Keeps all permission bits of the replaced file (07777 includes the setuid, setgid and sticky
  // bits); a new file gets 0644.
  mode_t mode = exists ? (old.st_mode & 07777) : 0644;
  bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, contents) && ::fsync(fd) == 0;
  // errno is saved before close can change it, so the first failure is the one reported; close
  // runs even after a failed write, and a failing close also fails the replacement.
  int saved = errno;
  ok = (::close(fd) == 0) && ok;
  if (ok && ::rename(tmp.c_str(), target.c_str()) == 0) return true;
  if (ok) saved = errno;
  ::unlink(tmp.c_str());
  if (error) *error = saved;
  return false;
}

CrossProcessLock::CrossProcessLock(const fs::path& path) {
  fs::path target = Target(path);
  fs::path lock = target.parent_path() / ("." + target.filename().string() + ".lock");
  // O_NOFOLLOW refuses a lock path that is a symbolic link, and the fstat check then rejects
  // anything but a regular file.
  int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
  if (fd < 0) return;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return;
  }
  int r;
  do r = ::flock(fd, LOCK_EX);
  while (r != 0 && errno == EINTR);
  if (r != 0) {
    ::close(fd);
    return;
  }
  fd_ = fd;
}

CrossProcessLock::~CrossProcessLock() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

std::string RefusalText(const FileRead& read) {
  switch (read.refusal) {
    case FileRefusal::kNone: return {};
    case FileRefusal::kMissing: return "not found";
    case FileRefusal::kNotRegular: return "not a regular file";
    case FileRefusal::kTooLarge: return "larger than " + std::to_string(kMaxSettingsFileSize >> 20) + " MiB";
    case FileRefusal::kUnreadable: return std::strerror(read.error);
  }
  return {};
}

}  // namespace tvx::plat
