// The pictures of a headless run's curves (--save-curves=DIR): each curve
// window, as it closes, becomes DIR/SCRIPT-TAG.png and DIR/SCRIPT-TAG.svg.
// The script and the tag name the files, and a script chooses both, so the
// name is made safe: a plain file inside DIR, never a path. A picture that
// cannot be written is told on standard error and the run goes on.
// Save runs on runner threads, several at once.
#pragma once
#include <filesystem>
#include <mutex>
#include <set>
#include <string>

#include "host/curves/curve_display.h"

namespace tvx {

// "SCRIPT-TAG", SCRIPT being the script's file name without its extension:
// separators and control characters become '_', as do leading dots; long
// names are cut; an empty one becomes "CURVE".
std::string CurvePictureStem(const std::string& script_path, const std::string& tag);

class CurvePictures {
 public:
  explicit CurvePictures(std::filesystem::path dir) : dir_(std::move(dir)) {}

  // A second curve of the same name in one run gets "-2", "-3", ... so
  // that it does not overwrite the first.
  void Save(const curves::ClosedCurve& curve);

 private:
  std::string Claim(const std::string& stem);

  const std::filesystem::path dir_;
  std::mutex mutex_;             // guards used_ and made_dir_
  std::set<std::string> used_;   // stems saved this run
  bool made_dir_ = false;
};

}  // namespace tvx
