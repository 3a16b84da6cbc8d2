# A plug-in library with a two-entry export table, for binding with callin.
add_library(tvx_callin_testlib MODULE ${CMAKE_CURRENT_LIST_DIR}/testlib/callin_testlib.cpp)
target_link_libraries(tvx_callin_testlib PRIVATE tarvix_host)
set_target_properties(tvx_callin_testlib PROPERTIES PREFIX "" OUTPUT_NAME CALLTEST)
add_dependencies(${target} tvx_callin_testlib)
target_compile_definitions(${target} PRIVATE TVX_CALLIN_TESTLIB="$<TARGET_FILE:tvx_callin_testlib>")
