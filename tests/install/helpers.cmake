# The install test installs this build tree: whatever is installed must be
# built before it runs.
add_dependencies(${target} tarvix tarvix_host)
if(TARGET tarvix_gui)
  add_dependencies(${target} tarvix_gui)
  target_compile_definitions(${target} PRIVATE TVX_WITH_GUI=1)
endif()
target_compile_definitions(${target} PRIVATE
  TVX_CMAKE_COMMAND="${CMAKE_COMMAND}"
  TVX_BUILD_DIR="${CMAKE_BINARY_DIR}")
