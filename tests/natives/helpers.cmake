# A plug-in library that leaves every kind of entry in the native table, for
# the tests of loading and unloading.
add_library(tvx_unload_testlib MODULE ${CMAKE_CURRENT_LIST_DIR}/testlib/unload_testlib.cpp)
target_link_libraries(tvx_unload_testlib PRIVATE tarvix_host)
set_target_properties(tvx_unload_testlib PROPERTIES PREFIX "" OUTPUT_NAME UNLOADTEST)
add_dependencies(${target} tvx_unload_testlib)
target_compile_definitions(${target} PRIVATE TVX_UNLOAD_TESTLIB="$<TARGET_FILE:tvx_unload_testlib>")
