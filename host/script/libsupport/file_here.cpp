/*
 * Resolves a script's file name to an absolute path for IsFileHere. FindFileNoCase looks for a
 * readable, case-insensitive match under the given directory or the current one. When none exists,
 * the name is still made absolute, so full_path shows the path that was tried. file_part points
 * just past that path's last slash.
 */
#include "tarvix/file_here.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "host/script/libsupport/path_resolve.h"

namespace {

std::string BaseDirectory(const char* directory) {
  if (directory && *directory) return tvx::NormalizeSlashes(directory);
  std::error_code ec;
  std::string cwd = std::filesystem::current_path(ec).string();
  return ec ? std::string(".") : cwd;
}

std::string Absolute(const std::string& path) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(path, ec);
  return ec ? path : p.lexically_normal().string();
}

}  // namespace

extern "C" {

int IsFileHere(const char* name, const char* directory, char* full_path, char** file_part) {
  std::string dir = BaseDirectory(directory);
  std::string found = tvx::FindFileNoCase(dir, name ? name : "");
  std::string tried = found;
  if (tried.empty()) {
    std::string rel = tvx::NormalizeSlashes(name ? name : "");
    tried = !rel.empty() && rel[0] == '/' ? rel : dir + "/" + rel;
  }
  tried = Absolute(tried);
  // A path too long for full_path becomes empty, so the copy fits and the function returns 0.
  if (tried.size() >= TVX_MAX_PATH) tried.clear();
  std::memcpy(full_path, tried.c_str(), tried.size() + 1);
  if (file_part) {
    char* slash = std::strrchr(full_path, '/');
    *file_part = slash ? slash + 1 : full_path;
  }
  return !found.empty() && !tried.empty() ? 1 : 0;
}

}  // extern "C"
