# The layers, platform <- log <- core <- ui <- app, are one library each.
# A layer's include root is a folder of the build that holds a single link,
# named after the layer, to its source folder: "core/RunRecorder.h" is found
# by core and by the layers that link core, and by nothing below it, so a
# file that includes from a layer above its own does not compile.
function(hv_layer_root folder out)
  set(root ${CMAKE_BINARY_DIR}/layers/${folder})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
  set(${out} ${root} PARENT_SCOPE)
endfunction()

# hv_layer(NAME FOLDER SOURCES... [LINKS lower layers...])
function(hv_layer name folder)
  cmake_parse_arguments(HV "" "" "SOURCES;LINKS" ${ARGN})
  hv_layer_root(${folder} root)
  add_library(${name} STATIC ${HV_SOURCES})
  target_include_directories(${name} PUBLIC ${root})
  target_link_libraries(${name} PUBLIC ${HV_LINKS})
endfunction()
