# The growing curve class as a plug-in library (GROWCURVE.so), for the test
# folders that run curves through a front end. Included by their helpers
# with ${target} set; the library is made once.
if(NOT TARGET tvx_grow_curve_testlib)
  add_library(tvx_grow_curve_testlib MODULE ${CMAKE_CURRENT_LIST_DIR}/grow_curve.cpp)
  target_link_libraries(tvx_grow_curve_testlib PRIVATE tarvix_host)
  set_target_properties(tvx_grow_curve_testlib PROPERTIES PREFIX "" OUTPUT_NAME GROWCURVE)
endif()
add_dependencies(${target} tvx_grow_curve_testlib)
target_compile_definitions(${target} PRIVATE TVX_GROW_CURVE_TESTLIB="$<TARGET_FILE:tvx_grow_curve_testlib>")
