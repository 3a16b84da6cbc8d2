// The path dialog's check on OK: missing directories are offered for
// creation, and the dialog stays open unless every one exists.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "host/shell/shell_dialogs.h"
#include "platform/message_box.h"

namespace tvx {
namespace {

namespace fs = std::filesystem;

TEST(PathCheck, MissingDirectoriesAreCreatedOnlyWhenTheUserSaysYes) {
  std::string tmpl = (fs::temp_directory_path() / "tvx_paths_XXXXXX").string();
  // mkdtemp makes a unique directory and writes its name into tmpl.
  ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
  fs::path dir = tmpl;
  fs::create_directories(dir / "blocker");
  // A plain file, so no directory can be made beneath it.
  std::ofstream((dir / "file").string()) << "x";
  struct Case {
    const char* name;
    PathSet paths;
    int answer;
    bool ok;
    std::vector<std::string> asked, told;
  };
  std::string d = dir.string();
  // The four paths are asked about under the captions System, Script, Data and Sets Path, in that
  // order. A path that cannot be made on Yes is reported under Directory Error, and the dialog
  // stays open.
  const Case cases[] = {
      {"all exist", {d + "/", d, d, d}, plat::IDYES, true, {}, {}},
      {"yes creates", {d, d + "/new/deep/", d, d}, plat::IDYES, true, {"Script Path"}, {}},
      {"no keeps the dialog open", {d, d, d + "/other", d}, plat::IDNO, false, {"Data Path"}, {}},
      {"cancel keeps it open", {d, d, d, d + "/other"}, plat::IDCANCEL, false, {"Sets Path"}, {}},
      {"a file is in the way", {d + "/file/sub", d, d, d}, plat::IDYES, false, {"System Path"},
       {"Directory Error:Could not create " + d + "/file/sub"}},
      {"a relative path is not created", {"relative/dir", d, d, d}, plat::IDYES, false, {"System Path"},
       {"Directory Error:Could not create relative/dir"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> asked, told;
    PathQuestions q;
    // Every question carries the same text, with \r as its line break; the callback answers with
    // the case's scripted reply.
    q.ask = [&](const std::string& text, const std::string& caption) {
      EXPECT_EQ(text, "Path does not exist\rWould you like to create it?");
      asked.push_back(caption);
      return c.answer;
    };
    q.tell = [&](const std::string& text, const std::string& caption) { told.push_back(caption + ":" + text); };
    EXPECT_EQ(ConfirmPaths(c.paths, q), c.ok);
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(told, c.told);
  }
  // Only the Yes case created anything: the nested directory exists, while the refused and
  // relative paths do not.
  EXPECT_TRUE(fs::is_directory(dir / "new/deep"));
  EXPECT_FALSE(fs::exists(dir / "other"));
  EXPECT_FALSE(fs::exists("relative/dir"));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tvx
