# Engine libraries and windows libraries.
#
# A source folder builds at most two libraries, each from an explicit list of
# sources:
# - an engine library: the model, files, undo, planning, the open-document
#   layer. It links QtCore and other engine libraries only: no widgets, no
#   GUI, no printing, no network.
#     grelo_engine_library(grelo_bindings SOURCES binding_creator.cpp LIBS grelo_model)
# - a windows library (Qt Widgets) with the windows of the same folder, named
#   after the folder with "_windows" (grelo_ui for ui/).
#     grelo_windows_library(grelo_bindings_windows SOURCES binding_dialog.cpp
#                           LIBS grelo_bindings grelo_document)
#
# After all folders are read, grelo_check_engine_libraries() makes the rule
# impossible to break: configuring fails when an engine library reaches a
# forbidden Qt module or a windows library through its links, and every
# engine library is linked whole into a probe program with QtCore alone, so
# that an engine object using a widget (or any other GUI symbol) fails the
# build.

set(GRELO_FORBIDDEN_IN_ENGINE
    Qt6::Gui Qt6::Widgets Qt6::PrintSupport Qt6::Network Qt6::Test Qt6::OpenGL Qt6::Svg
    Qt::Gui Qt::Widgets Qt::PrintSupport Qt::Network Qt::Test Qt::OpenGL Qt::Svg)

function(grelo_engine_library name)
  cmake_parse_arguments(L "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${L_SOURCES})
  target_link_libraries(${name} PUBLIC ${L_LIBS} Qt6::Core)
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY GRELO_ENGINE_LIBRARIES ${name})
endfunction()

function(grelo_windows_library name)
  cmake_parse_arguments(L "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT TARGET Qt6::Widgets)
    return()
  endif()
  add_library(${name} STATIC ${L_SOURCES})
  target_link_libraries(${name} PUBLIC ${L_LIBS} Qt6::Widgets)
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY GRELO_WINDOWS_LIBRARIES ${name})
endfunction()

# Every library named in the links of `target`, following the project's own
# libraries (not Qt's or the system's).
function(_grelo_link_closure target out)
  set(seen)
  set(todo ${target})
  set(items)
  while(todo)
    list(POP_FRONT todo t)
    if(t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    if(NOT TARGET ${t} OR NOT t MATCHES "^grelo_")
      continue()
    endif()
    get_target_property(real ${t} ALIASED_TARGET)
    if(real)
      list(APPEND todo ${real})
      continue()
    endif()
    get_target_property(libs ${t} LINK_LIBRARIES)
    get_target_property(ilibs ${t} INTERFACE_LINK_LIBRARIES)
    foreach(l IN LISTS libs ilibs)
      if(NOT l OR l MATCHES "-NOTFOUND$")
        continue()
      endif()
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" l "${l}")
      list(APPEND items ${l})
      list(APPEND todo ${l})
    endforeach()
  endwhile()
  list(REMOVE_DUPLICATES items)
  set(${out} ${items} PARENT_SCOPE)
endfunction()

function(grelo_check_engine_libraries)
  get_property(engines GLOBAL PROPERTY GRELO_ENGINE_LIBRARIES)
  get_property(windows GLOBAL PROPERTY GRELO_WINDOWS_LIBRARIES)
  foreach(lib IN LISTS engines)
    _grelo_link_closure(${lib} links)
    foreach(l IN LISTS links)
      if(l IN_LIST GRELO_FORBIDDEN_IN_ENGINE OR l IN_LIST windows)
        message(FATAL_ERROR "The engine library ${lib} links ${l}. Engine libraries link QtCore and other "
                            "engine libraries only; windows belong in a windows library "
                            "(see cmake/grelo_libraries.cmake).")
      endif()
    endforeach()
    add_executable(${lib}_probe ${CMAKE_SOURCE_DIR}/cmake/engine_probe.cpp)
    target_link_libraries(${lib}_probe PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>" Qt6::Core)
  endforeach()
endfunction()
