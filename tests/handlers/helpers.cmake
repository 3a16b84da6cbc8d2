# The tests load the driver libraries from the build's bin/ directory; the
# stop engine is also checked on its own, compiled in.
add_dependencies(${target} orca narwhal)
target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/pstat/handlers/stop_engine.cpp)
