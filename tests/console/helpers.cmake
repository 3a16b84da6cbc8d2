# A plug-in library whose native never returns, for the run that only a
# second Ctrl-C ends.
add_library(tvx_hang_testlib MODULE ${CMAKE_CURRENT_LIST_DIR}/testlib/hang_testlib.cpp)
target_link_libraries(tvx_hang_testlib PRIVATE tarvix_host)
set_target_properties(tvx_hang_testlib PROPERTIES PREFIX "" OUTPUT_NAME HANGTEST)
add_dependencies(${target} tvx_hang_testlib)
target_compile_definitions(${target} PRIVATE TVX_HANG_TESTLIB="$<TARGET_FILE:tvx_hang_testlib>")
include(${CMAKE_SOURCE_DIR}/tests/testlib/grow_curve.cmake)
