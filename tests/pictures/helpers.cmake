# The tests read the PNG files back with cairo (found as host/pictures finds
# it), and hand back the fonts it looked up through fontconfig.
find_package(PkgConfig REQUIRED)
pkg_check_modules(TVX_TEST_CAIRO REQUIRED IMPORTED_TARGET cairo cairo-png fontconfig)
target_link_libraries(${target} PRIVATE PkgConfig::TVX_TEST_CAIRO)
