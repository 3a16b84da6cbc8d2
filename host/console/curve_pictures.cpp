/*
 * Turns closing curves into picture files. Save builds a name from the script path and the tag
 * with CurvePictureStem, and Claim makes that name unique within the run under a mutex. Each
 * picture format is then written, and any failure is reported on standard error.
 */
#include "host/console/curve_pictures.h"

#include <cstdio>
#include <system_error>

#include "host/pictures/picture.h"

namespace tvx {

namespace {
// Well under a file name's 255 bytes, with room for "-N.png".
constexpr size_t kStemMax = 200;

std::string ScriptStem(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = name.rfind('.');
  // A leading dot is not an extension, so ".tvx" stays whole, while "dir/run.tvx" gives "run".
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

bool Unsafe(unsigned char c) { return c == '/' || c == '\\' || c < 0x20 || c == 0x7F; }
}  // namespace

std::string CurvePictureStem(const std::string& script_path, const std::string& tag) {
  std::string stem = ScriptStem(script_path) + "-" + tag;
  // The cut comes before the replacements, which keep the length.
  if (stem.size() > kStemMax) stem.resize(kStemMax);
  for (char& c : stem)
    if (Unsafe(static_cast<unsigned char>(c))) c = '_';
  for (char& c : stem) {
    if (c != '.') break;
    c = '_';
  }
  return stem.empty() ? "CURVE" : stem;
}

std::string CurvePictures::Claim(const std::string& stem) {
  std::lock_guard lock(mutex_);
  if (!made_dir_) {
    std::error_code ignored;  // a directory that cannot be made fails each picture, which is told
    std::filesystem::create_directories(dir_, ignored);
    made_dir_ = true;
  }
  std::string name = stem;
  // Stems are tried as "s", "s-2", "s-3" and so on, until one is new to used_.
  for (int n = 2; !used_.insert(name).second; ++n) name = stem + "-" + std::to_string(n);
  return name;
}

void CurvePictures::Save(const curves::ClosedCurve& curve) {
  std::string name = Claim(CurvePictureStem(curve.script_path, curve.tag));
  // Both extensions share the one claimed name, so a curve's PNG and SVG always pair up.
  for (const char* extension : {".png", ".svg"}) {
    std::string error;
    if (pictures::SavePicture(curve.list, dir_ / (name + extension), &error)) continue;
    std::string text = "tarvix: curve " + curve.tag + " not saved: " + error + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
  }
}

}  // namespace tvx
