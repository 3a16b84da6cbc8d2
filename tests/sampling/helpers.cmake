# The tests load the driver libraries from the build's bin/ directory.
add_dependencies(${target} orca narwhal)
