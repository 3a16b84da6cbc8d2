// The package submenus of the Experiment and Analysis menus, read from the
// PACKAGE0..PACKAGE9 keys and the sections they name.
#include <gtest/gtest.h>

#include "host/shell/package_menu.h"

namespace tvx {
namespace {

// Blanks around each field are trimmed, and quotes let a field hold a comma. An unclosed quote
// swallows the rest of the value, leaving no path. The text may be empty, but the path may not.
TEST(PackageEntry, TwoFieldsSeparatedByACommaEitherMayBeQuoted) {
  struct Case {
    const char* value;
    std::optional<PackageEntry> expected;
  };
  const std::string long_text(300, 't');
  // The path is exactly kPackagePathMax characters long, the longest path accepted.
  const std::string path_at_limit = "/" + std::string(kPackagePathMax - 1, 'p');
  const Case cases[] = {
      {"Cyclic, /s/cv.exp", PackageEntry{"Cyclic", "/s/cv.exp"}},
      {"   Cyclic   ,   /s/cv.exp  ", PackageEntry{"Cyclic", "/s/cv.exp"}},
      {"\"Cyclic, fast\", \"/s/my scripts/cv.exp\"", PackageEntry{"Cyclic, fast", "/s/my scripts/cv.exp"}},
      {"\"Open quote, /s/cv.exp", std::nullopt},  // the quote runs to the end: no path
      {"No path", std::nullopt},
      {"No path,", std::nullopt},
      {",/s/untitled.exp", PackageEntry{"", "/s/untitled.exp"}},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    auto got = ParsePackageEntry(c.value);
    // Asserted, so expected is dereferenced only when both sides hold a value.
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    if (got) {
      EXPECT_EQ(got->text, c.expected->text);
      EXPECT_EQ(got->path, c.expected->path);
    }
  }
  auto cut = ParsePackageEntry(long_text + "," + path_at_limit);
  ASSERT_TRUE(cut);
  // Text past kPackageTextMax is cut rather than refused; the 300 characters shrink to the limit.
  EXPECT_EQ(cut->text.size(), kPackageTextMax);
  EXPECT_EQ(cut->path, path_at_limit);
  // A path cut short would name another file.
  EXPECT_FALSE(ParsePackageEntry("text," + path_at_limit + "q"));
}

// PACKAGE1 names a missing section, and NoFirstKey has no EXPT0; neither yields a submenu. The
// title letter follows the PACKAGE digit: 0 gives &A and 3 gives &D. Without a NAME key, the
// section name is the title. Item keys run from digit 0 to E, so EXPTF is dropped. Each item's
// accelerator is its key digit plus one in hex: 1 becomes &2 and E becomes &F. Commands count up
// from the base across all submenus, 512 to 516.
TEST(PackageMenus, SubmenuTextsAndItemsComeFromTheSectionsNamed) {
  plat::IniDocument ini = plat::IniDocument::Parse(
      "[Tarvix]\n"
      "PACKAGE0=Corrosion\n"
      "PACKAGE1=Missing\n"
      "PACKAGE2=NoFirstKey\n"
      "PACKAGE3=Physical\n"
      "[Corrosion]\n"
      "NAME=Corrosion Techniques\n"
      "EXPT0=Polarization Resistance, /pkg/polres.exp\n"
      "EXPT1=\"Tafel, slow\", /pkg/tafel.exp\n"
      "EXPTA=Eleventh,/pkg/eleven.exp\n"
      "EXPTE=Fifteenth,/pkg/fifteen.exp\n"
      "EXPTF=Beyond,/pkg/beyond.exp\n"
      "ANAL0=Corrosion data,/pkg/corr.dta\n"
      "[NoFirstKey]\n"
      "EXPT1=Second,/pkg/second.exp\n"
      "[Physical]\n"
      "EXPT0=Cyclic,/pkg/cv.exp\n");
  std::vector<PackageMenu> expt = ReadPackageMenus(ini, "EXPT", 512);
  std::vector<PackageMenu> expected = {
      {"&A Corrosion Techniques",
       {{512, "&1 Polarization Resistance", "/pkg/polres.exp"},
        {513, "&2 Tafel, slow", "/pkg/tafel.exp"},
        {514, "&B Eleventh", "/pkg/eleven.exp"},
        {515, "&F Fifteenth", "/pkg/fifteen.exp"}}},
      {"&D Physical", {{516, "&1 Cyclic", "/pkg/cv.exp"}}},
  };
  EXPECT_EQ(expt, expected);
  // The ANAL keys number their commands from their own base, 768.
  std::vector<PackageMenu> anal = ReadPackageMenus(ini, "ANAL", 768);
  ASSERT_EQ(anal.size(), 1u);
  EXPECT_EQ(anal[0].title, "&A Corrosion Techniques");
  EXPECT_EQ(anal[0].items, (std::vector<PackageItem>{{768, "&1 Corrosion data", "/pkg/corr.dta"}}));
}

// Ten packages with fifteen keys each give 150 items; the list stops at kPackageItemsMax, so the
// last command is 512 + kPackageItemsMax - 1.
TEST(PackageMenus, TheListHoldsAtMost128ItemsOverAllSubmenus) {
  std::string text = "[Tarvix]\n";
  for (int k = 0; k < 10; ++k) text += "PACKAGE" + std::to_string(k) + "=P" + std::to_string(k) + "\n";
  for (int k = 0; k < 10; ++k) {
    text += "[P" + std::to_string(k) + "]\n";
    for (char d : std::string("0123456789ABCDE")) text += std::string("EXPT") + d + "=t,/s.exp\n";
  }
  std::vector<PackageMenu> menus = ReadPackageMenus(plat::IniDocument::Parse(text), "EXPT", 512);
  size_t items = 0;
  for (const PackageMenu& m : menus) items += m.items.size();
  EXPECT_EQ(items, kPackageItemsMax);
  EXPECT_EQ(menus.back().items.back().command, 512 + kPackageItemsMax - 1);
}

}  // namespace
}  // namespace tvx
