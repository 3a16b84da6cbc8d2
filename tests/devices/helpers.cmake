# Driver libraries whose devices fail as their KORVEL.INI section says, one
# of them without its device table, for the tests of the device list.
foreach(variant FAKEPSTAT FAKENOTABLE)
  add_library(tvx_${variant}_testlib MODULE ${CMAKE_CURRENT_LIST_DIR}/testlib/fake_pstat.cpp)
  target_link_libraries(tvx_${variant}_testlib PRIVATE tarvix_host)
  set_target_properties(tvx_${variant}_testlib PROPERTIES PREFIX "" OUTPUT_NAME ${variant})
  add_dependencies(${target} tvx_${variant}_testlib)
endforeach()
target_compile_definitions(tvx_FAKENOTABLE_testlib PRIVATE FAKE_WITHOUT_TABLE)
target_compile_definitions(${target} PRIVATE
  TVX_FAKE_PSTAT="$<TARGET_FILE:tvx_FAKEPSTAT_testlib>"
  TVX_FAKE_NO_TABLE="$<TARGET_FILE:tvx_FAKENOTABLE_testlib>")
