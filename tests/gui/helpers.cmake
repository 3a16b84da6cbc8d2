# The Qt front end's tests run Qt on its offscreen platform (the tests set
# it themselves), so they need no display. tests/CMakeLists.txt builds this
# folder only with the windows (TVX_GUI, on unless turned off).
find_package(Qt6 COMPONENTS Test REQUIRED)
target_link_libraries(${target} PRIVATE tarvix_gui Qt6::Test)
target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/testlib/qt_sanitizers.cpp)
target_compile_definitions(${target} PRIVATE TVX_GUI_SCREENSHOT="${CMAKE_BINARY_DIR}/gui-screenshot.png")
include(${CMAKE_SOURCE_DIR}/tests/testlib/grow_curve.cmake)
target_compile_definitions(${target} PRIVATE TVX_GUI_CURVE_SCREENSHOT="${CMAKE_BINARY_DIR}/curve-screenshot.png")
target_compile_definitions(${target} PRIVATE TVX_GUI_IVT_SCREENSHOT="${CMAKE_BINARY_DIR}/ivt-screenshot.png")
target_compile_definitions(${target} PRIVATE TVX_GUI_IVT_SETUP_SCREENSHOT="${CMAKE_BINARY_DIR}/ivt-setup-screenshot.png")
