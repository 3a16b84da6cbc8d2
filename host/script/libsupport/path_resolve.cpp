/*
 * Maps names written with backslashes and any letter case onto the real file system.
 * FindFileNoCase walks the name one component at a time and appends a slash after each match, so
 * the next lookup gets a directory prefix. MatchComponent tries the exact spelling first, then
 * scans the directory for a case-insensitive match. Only a final path naming a readable regular
 * file is returned.
 */
#include "host/script/libsupport/path_resolve.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace tvx {

std::string NormalizeSlashes(const std::string& name) {
  std::string s = name;
  for (char& c : s)
    if (c == '\\') c = '/';
  return s;
}

bool IsReadableFile(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), R_OK) == 0;
}

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string FileNameOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

static std::string MatchComponent(const std::string& dir, const std::string& part) {
  std::string exact = dir + part;
  struct stat st;
  if (stat(exact.c_str(), &st) == 0) return exact;
  // An empty dir means a relative name with no base, so the scan reads "."; the unique_ptr closes
  // the directory on every return.
  std::unique_ptr<DIR, int (*)(DIR*)> d(opendir(dir.empty() ? "." : dir.c_str()), closedir);
  if (!d) return {};
  while (dirent* e = readdir(d.get()))
    if (strcasecmp(e->d_name, part.c_str()) == 0) return dir + e->d_name;
  return {};
}

std::string FindFileNoCase(const std::string& dir, const std::string& name) {
  std::string rel = NormalizeSlashes(name);
  if (rel.empty()) return {};
  std::string path;
  if (rel[0] == '/') {
    path = "/";
    rel.erase(0, 1);
  } else {
    path = dir;
    if (!path.empty() && path.back() != '/') path += '/';
  }
  size_t start = 0;
  // Empty components from doubled or trailing slashes are skipped, so "a//B" matches a and then B.
  while (start <= rel.size()) {
    size_t end = rel.find('/', start);
    std::string part = rel.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!part.empty()) {
      path = MatchComponent(path, part);
      if (path.empty()) return {};
      if (end != std::string::npos) path += '/';
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return IsReadableFile(path) ? path : std::string();
}

}  // namespace tvx
