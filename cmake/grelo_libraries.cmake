# Engine libraries and windows libraries.
#
# One source folder builds one library, named grelo_<folder>, from an explicit
# list of sources; the folder's name says its kind:
# - an engine folder (`x/`): the model, files, undo, planning, the
#   open-document layer. Its library links QtCore and other engine libraries
#   only: no widgets, no GUI, no printing, no network.
#     grelo_engine_library(grelo_bindings SOURCES binding_creator.cpp LIBS grelo_model)
# - a windows folder (`x_ui/`, and controls/ and shell/): Qt Widgets.
#     grelo_windows_library(grelo_bindings_ui SOURCES binding_dialog.cpp
#                           LIBS grelo_bindings grelo_controls grelo_document)
#
# After all folders are read, grelo_check_engine_libraries() makes the rules
# impossible to break: configuring fails when
# - an engine library reaches a forbidden Qt module or a windows library
#   through its links,
# - a folder holds two libraries, or the libraries' links go round in a circle,
# - a file of a library's folder includes a header of another folder whose
#   library it does not link (an include up the layers, or across them), or a
#   file of an engine folder includes a header of Qt Gui, Widgets,
#   PrintSupport, Network or Test;
# and every engine library is linked whole into a probe program with QtCore
# alone, so that an engine object using a widget (or any other GUI symbol)
# fails the build.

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

# The folders' includes follow their libraries' links (see the top of this file).
function(_grelo_check_folder_includes)
  get_property(engines GLOBAL PROPERTY GRELO_ENGINE_LIBRARIES)
  get_property(windows GLOBAL PROPERTY GRELO_WINDOWS_LIBRARIES)
  # The folder of every library, and the library of every folder.
  set(folders)
  foreach(lib IN LISTS engines windows)
    get_target_property(dir ${lib} SOURCE_DIR)
    file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${dir})
    if(DEFINED _grelo_lib_of_${folder})
      message(FATAL_ERROR "The folder ${folder}/ holds two libraries, ${_grelo_lib_of_${folder}} and ${lib}: "
                          "one folder holds one library (see cmake/grelo_libraries.cmake).")
    endif()
    set(_grelo_lib_of_${folder} ${lib})
    set(_grelo_folder_of_${lib} ${folder})
    list(APPEND folders ${folder})
  endforeach()
  # Where Qt's modules keep their headers.
  get_target_property(core_dirs Qt6::Core INTERFACE_INCLUDE_DIRECTORIES)
  set(qt_root)
  foreach(d IN LISTS core_dirs)
    if(d MATCHES "/QtCore$")
      get_filename_component(qt_root ${d} DIRECTORY)
    endif()
  endforeach()
  foreach(lib IN LISTS engines windows)
    set(folder ${_grelo_folder_of_${lib}})
    _grelo_link_closure(${lib} links)
    if(lib IN_LIST links)
      message(FATAL_ERROR "The library ${lib} links itself through ${links}: the links go round in a circle.")
    endif()
    set(allowed ${folder})
    foreach(l IN LISTS links)
      if(DEFINED _grelo_folder_of_${l})
        list(APPEND allowed ${_grelo_folder_of_${l}})
      endif()
    endforeach()
    # The library's sources and every header of its folder (a program's own
    # source beside them, such as a generator's main, links what it needs).
    get_target_property(sources ${lib} SOURCES)
    file(GLOB files ${CMAKE_SOURCE_DIR}/${folder}/*.h)
    foreach(src IN LISTS sources)
      if(src MATCHES "\\.cpp$")
        list(APPEND files ${CMAKE_SOURCE_DIR}/${folder}/${src})
      endif()
    endforeach()
    foreach(f IN LISTS files)
      file(STRINGS ${f} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
      foreach(line IN LISTS includes)
        if(line MATCHES "#[ \t]*include[ \t]*\"([a-z_]+)/[^\"]+\"")
          set(target_folder ${CMAKE_MATCH_1})
          if(target_folder IN_LIST folders AND NOT target_folder IN_LIST allowed)
            message(FATAL_ERROR "${f} includes a header of ${target_folder}/, whose library "
                                "${_grelo_lib_of_${target_folder}} the library ${lib} of ${folder}/ does not link: "
                                "a folder includes only from the folders below it (see docs/architecture.md).")
          endif()
        elseif(lib IN_LIST engines AND qt_root AND line MATCHES "#[ \t]*include[ \t]*<(Qt[A-Za-z]+/)?(Q[A-Za-z]+)>")
          set(header ${CMAKE_MATCH_2})
          foreach(module QtGui QtWidgets QtPrintSupport QtNetwork QtTest)
            if(EXISTS ${qt_root}/${module}/${header} OR "${CMAKE_MATCH_1}" STREQUAL "${module}/")
              message(FATAL_ERROR "${f} includes <${header}> of ${module}: ${folder}/ is an engine folder "
                                  "(QtCore only); windows belong in a windows folder (see cmake/grelo_libraries.cmake).")
            endif()
          endforeach()
        endif()
      endforeach()
    endforeach()
  endforeach()
endfunction()

function(grelo_check_engine_libraries)
  _grelo_check_folder_includes()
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
