# The view of template dialogs is tested on Qt's offscreen platform where
# the windows are built (TVX_GUI); elsewhere that test is left out.
if(TVX_GUI)
  find_package(Qt6 COMPONENTS Test REQUIRED)
  target_link_libraries(${target} PRIVATE tarvix_gui Qt6::Test)
  target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/testlib/qt_sanitizers.cpp)
  target_compile_definitions(${target} PRIVATE TVX_DIALOGS_GUI=1
    TVX_DIALOG_SCREENSHOT="${CMAKE_BINARY_DIR}/dialog-screenshot.png")
endif()
