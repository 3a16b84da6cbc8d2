# The filter sources are compiled in, so that the tests reach the chain's
# runner and the coefficient tables their reference needs; the exports are
# also checked in the driver libraries, loaded from bin/.
file(GLOB esa_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/pstat/esa/*.cpp)
target_sources(${target} PRIVATE ${esa_sources})
target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/include)
add_dependencies(${target} orca narwhal)
