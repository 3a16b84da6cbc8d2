#include "host/script/compiler/source_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/script/compiler/script_error.h"
#include "tarvix/value.h"

namespace tvx::compiler {

// One open script file. Enclosing files stay open while an include is read,
// so resuming one needs no reopening and cannot fail.
struct SourceFile {
  static constexpr size_t kBlockSize = 16384;

  ~SourceFile() {
    if (fd >= 0) close(fd);
  }

  // Next byte, or -1 at the end of the file.
  int Get() {
    if (pending >= 0) {
      int c = pending;
      pending = -1;
      return c;
    }
    if (pos == len && !Fill()) return -1;
    return static_cast<unsigned char>(block[pos++]);
  }

  // Editors that save UTF-8 may put a mark ahead of the text; it is no part
  // of the first line.
  void SkipByteOrderMark() {
    if (Fill() && len >= 3 && std::memcmp(block, "\xEF\xBB\xBF", 3) == 0) pos = 3;
  }

  bool Fill() {
    if (eof) return false;
    ssize_t n;
    do n = read(fd, block, kBlockSize);
    while (n < 0 && errno == EINTR);
    if (n < 0) ScriptError("Can't open file %s", path.c_str());
    if (n == 0) {
      eof = true;
      return false;
    }
    pos = 0;
    len = size_t(n);
    return true;
  }

  int fd = -1;
  std::string path;
  uint32_t name_offset = 0;  // the path as a STRING, kept alive by an immediate cell
  uint32_t line = 0;
  int pending = -1;          // a byte read ahead of its turn
  bool continues = false;    // a cut left the rest of the physical line unread
  bool in_string = false;    // a string was open at the cut
  bool eof = false;
  size_t pos = 0;
  size_t len = 0;
  char block[kBlockSize];
};

SourceReader::SourceReader() = default;
SourceReader::~SourceReader() = default;

uint32_t SourceReader::LineNumber() const { return depth_ ? files_[depth_ - 1]->line : last_line_; }

uint32_t SourceReader::FileNameOffset() const { return depth_ ? files_[depth_ - 1]->name_offset : last_name_; }

bool SourceReader::TakeNewLine() {
  bool f = new_line_;
  new_line_ = false;
  return f;
}

bool SourceReader::TakeNewFile() {
  bool f = new_file_;
  new_file_ = false;
  return f;
}

bool SourceReader::OpenMain(const std::string& path) {
  path_ = path;
  return OpenFile(path);
}

bool SourceReader::OpenInclude(const std::string& path) {
  if (depth_ == kIncludeDepth) ScriptError("Too many nested include files");
  return OpenFile(path);
}

bool SourceReader::OpenFile(const std::string& path) {
  auto f = std::make_unique<SourceFile>();
  f->fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st;
  if (f->fd < 0 || fstat(f->fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  f->path = path;
  f->SkipByteOrderMark();
  char* name = StringMake(path.c_str());
  if (!name || !EvalueMake(EV_STRING, &name)) ScriptError("Unable to allocate string");
  f->name_offset = TvxOffset(name);
  files_[depth_++] = std::move(f);
  path_ = path;
  line_[0] = '\0';
  start_ = 0;
  cut_ = false;
  new_line_ = new_file_ = true;
  return true;
}

void SourceReader::CloseTop() {
  last_line_ = files_[depth_ - 1]->line;
  last_name_ = files_[depth_ - 1]->name_offset;
  files_[--depth_].reset();
  if (depth_) {
    path_ = files_[depth_ - 1]->path;
    new_file_ = true;
  }
}

// physical line: bytes up to a line feed; comments and carriage returns
// dropped, quotes tracked so that a semicolon in a string stays text.
SourceReader::Physical SourceReader::ReadPhysical(SourceFile& f) {
  char* out = line_.data();
  int n = 0;
  bool in_string = false;
  if (f.continues) {
    out[n++] = '&';
    in_string = f.in_string;
    f.continues = false;
  } else {
    int first = f.Get();
    if (first < 0) return Physical::kNoMore;
    f.pending = first;
    ++f.line;
  }
  for (;;) {
    int c = f.Get();
    if (c < 0 || c == '\n') break;
    if (c == '\r' || c == 26 || c == 0) continue;
    if (c == ';' && !in_string) {
      do c = f.Get();
      while (c >= 0 && c != '\n');
      break;
    }
    if (n >= kCutColumn) {
      f.pending = c;
      f.continues = true;
      f.in_string = in_string;
      out[n] = '\0';
      return Physical::kCut;
    }
    if (c == '"') in_string = !in_string;
    out[n++] = char(c);
    if (c == '\\') {
      // The escaped byte goes with the backslash unexamined, a line feed
      // too: the line goes on, and a string holds the line feed. Bytes the
      // reader drops anyway are no escaped byte.
      int d;
      do d = f.Get();
      while (d == '\r' || d == 26 || d == 0);
      if (d >= 0) out[n++] = char(d);
      if (d == '\n') ++f.line;
    }
  }
  out[n] = '\0';
  if (in_string) ScriptError("Newline or EOF in a string");
  out[n++] = ' ';
  out[n] = '\0';
  return Physical::kLine;
}

bool SourceReader::NextLine() {
  for (;;) {
    if (ended_ || depth_ == 0) return false;
    SourceFile& f = *files_[depth_ - 1];
    bool continuation = f.continues;
    Physical r = ReadPhysical(f);
    if (r == Physical::kNoMore) {
      CloseTop();
      if (depth_ == 0) return FinishInput();
      continue;
    }
    cut_ = r == Physical::kCut;
    if (continuation || line_[0] == '&') {
      start_ = 1;
      new_line_ = new_line_ || !continuation;
      return true;
    }
    if (line_[std::strspn(line_.data(), " \t")] == '\0') continue;
    start_ = 0;
    ApplyIndent();
    new_line_ = true;
    return true;
  }
}

// The last file has ended: one line closes every level still open.
bool SourceReader::FinishInput() {
  ended_ = true;
  if (level_ == 0) {
    line_[0] = '\0';
    return false;
  }
  std::memset(line_.data(), '}', size_t(level_));
  line_[size_t(level_)] = ' ';
  line_[size_t(level_) + 1] = '\0';
  level_ = 0;
  start_ = 0;
  cut_ = false;
  new_line_ = true;
  return true;
}

void SourceReader::ApplyIndent() {
  int width = int(std::strspn(line_.data(), " \t"));
  if (width > indent_[size_t(level_)]) {
    if (level_ == kIndentLevels) ScriptError("Too many indent levels");
    indent_[size_t(++level_)] = width;
    InsertBraces('{', 1);
  } else if (width < indent_[size_t(level_)]) {
    int closed = 0;
    do {
      --level_;
      ++closed;
    } while (width < indent_[size_t(level_)]);
    InsertBraces('}', closed);
    if (width != indent_[size_t(level_)]) ScriptError("Incorrect indent");
  }
}

void SourceReader::InsertBraces(char brace, int count) {
  size_t len = std::strlen(line_.data());
  std::memmove(line_.data() + count, line_.data(), len + 1);
  std::memset(line_.data(), brace, size_t(count));
}

}  // namespace tvx::compiler
