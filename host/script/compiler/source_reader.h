// The compiler's source reader: the include stack of open script files, the
// split of physical lines into logical lines (comments removed, long lines
// cut into continuations) and the braces that indentation stands for.
//
// Thread: one per compilation, on the runner thread that compiles.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace tvx::compiler {

constexpr int kIncludeDepth = 6;      // the main script and five nested includes
constexpr int kIndentLevels = 10;     // levels above level 0
constexpr int kCutColumn = 109;       // a physical line is cut after this many characters
constexpr int kLineCapacity = 128;    // cut text, an escape pair, braces, blank and NUL

struct SourceFile;

class SourceReader {
 public:
  SourceReader();
  ~SourceReader();
  SourceReader(const SourceReader&) = delete;
  SourceReader& operator=(const SourceReader&) = delete;

  // Opens the main script as the first include-stack entry; false when it
  // cannot be opened. The path is the current file name either way.
  bool OpenMain(const std::string& path);
  // Switches to an include file (ScriptError when the stack is full); false
  // when the file cannot be opened. The rest of the current line is dropped.
  bool OpenInclude(const std::string& path);

  // Reads the next logical line; false once the input has ended.
  bool NextLine();
  // Where the tokens of the current logical line start.
  const char* Start() const { return line_.data() + start_; }
  // True when the current logical line was cut and continues in the next one.
  bool LineWasCut() const { return cut_; }

  // Flags raised by NextLine, cleared by taking them.
  bool TakeNewLine();
  bool TakeNewFile();

  // The current logical line as held, inserted braces included.
  const char* LineText() const { return line_.data(); }
  // Physical line number of the current line in the current file.
  uint32_t LineNumber() const;
  // Path of the current file.
  const std::string& FilePath() const { return path_; }
  // Offset of the current file's name STRING (0 before a file is open).
  uint32_t FileNameOffset() const;

 private:
  enum class Physical { kLine, kCut, kNoMore };
  Physical ReadPhysical(SourceFile& f);
  bool OpenFile(const std::string& path);
  void CloseTop();
  bool FinishInput();
  void ApplyIndent();
  void InsertBraces(char brace, int count);

  std::array<std::unique_ptr<SourceFile>, kIncludeDepth> files_;
  int depth_ = 0;
  std::array<char, kLineCapacity> line_{};
  int start_ = 0;
  bool cut_ = false;
  bool new_line_ = false;
  bool new_file_ = false;
  bool ended_ = false;
  std::string path_;
  uint32_t last_line_ = 0;   // where the last file ended, for reports after it
  uint32_t last_name_ = 0;
  std::array<int, kIndentLevels + 1> indent_{};
  int level_ = 0;
};

}  // namespace tvx::compiler
