# A plug-in library whose natives print every kind of data-file line, for
# the golden script (bound by name with callin).
add_library(tvx_output_testlib MODULE ${CMAKE_CURRENT_LIST_DIR}/testlib/output_testlib.cpp)
target_link_libraries(tvx_output_testlib PRIVATE tarvix_host)
set_target_properties(tvx_output_testlib PROPERTIES PREFIX "" OUTPUT_NAME OUTTEST)
add_dependencies(${target} tvx_output_testlib tarvix)
