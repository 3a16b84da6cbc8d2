# Pictures are drawn with cairo (its PNG and SVG surfaces); text in DejaVu
# Sans, found through fontconfig. Neither needs a display.
find_package(PkgConfig REQUIRED)
pkg_check_modules(TVX_CAIRO QUIET IMPORTED_TARGET cairo cairo-png cairo-svg)
if(NOT TVX_CAIRO_FOUND)
  message(FATAL_ERROR "cairo (with its PNG and SVG surfaces) not found, and saving curves as "
                      "pictures needs it. Install it (Debian: libcairo2-dev, which "
                      "tools/setup-debian.sh installs).")
endif()
target_link_libraries(tvx_pictures PRIVATE PkgConfig::TVX_CAIRO)
