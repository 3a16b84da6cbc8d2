# Every layer of the program is a target of its own, made from whole folders,
# and may use only the layers it names. tvx_layer() records each layer; the
# build then checks that no source includes a header of a layer it does not
# use (tools/check_layers.py), so the graph below is the one that holds.

# tvx_layer(NAME FOLDERS folder... [USES layer...])
# An object library tvx_NAME of every .cpp under the folders.
function(tvx_layer name)
  cmake_parse_arguments(L "" "" "FOLDERS;USES" ${ARGN})
  set(sources)
  foreach(folder ${L_FOLDERS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  add_library(tvx_${name} OBJECT ${sources})
  set_target_properties(tvx_${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_include_directories(tvx_${name} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/include)
  foreach(used ${L_USES})
    target_link_libraries(tvx_${name} PUBLIC tvx_${used})
  endforeach()
  tvx_record_layer(${name} FOLDERS ${L_FOLDERS} USES ${L_USES})
endfunction()

# For layers that are built otherwise (a program, a plug-in library).
function(tvx_record_layer name)
  cmake_parse_arguments(L "" "" "FOLDERS;USES" ${ARGN})
  list(JOIN L_FOLDERS "," folders)
  list(JOIN L_USES " " uses)
  set_property(GLOBAL APPEND PROPERTY TVX_LAYERS "${name} ${folders} ${uses}")
endfunction()

# Writes the recorded layers and adds the check to every build.
function(tvx_check_layers)
  get_property(layers GLOBAL PROPERTY TVX_LAYERS)
  list(JOIN layers "\n" text)
  file(WRITE ${CMAKE_BINARY_DIR}/layers.txt "${text}\n")
  find_package(Python3 COMPONENTS Interpreter REQUIRED)
  add_custom_target(check_layers ALL
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/check_layers.py
            ${CMAKE_BINARY_DIR}/layers.txt ${CMAKE_SOURCE_DIR}
    COMMENT "Checking the layers"
    VERBATIM)
endfunction()
