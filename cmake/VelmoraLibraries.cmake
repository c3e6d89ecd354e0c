# Each library sees only its own headers and those of the libraries it links.
#
# Sources include one another by their path from src/ ("core/database/app_database.h",
# "features/clients/data/clients_repository.h"). Putting src/ itself on an include path would expose
# every header to every library, so instead each library gets an include root of its own in the
# build tree holding, for each of its headers, a one-line forwarding header at the same path. That
# root is PUBLIC: whoever links the library sees its headers and nobody else does, so a forbidden
# include (core including a feature, a feature reaching into another feature it does not link)
# fails to compile. Plain files, no symbolic links, so it works on Windows as well.

set(VELMORA_SOURCE_ROOT "${PROJECT_SOURCE_DIR}/src")

# Writes <file> only when its content changes, so a reconfigure rebuilds nothing.
function(_velmora_write_if_changed file content)
  set(previous "")
  if(EXISTS "${file}")
    file(READ "${file}" previous)
  endif()
  if(NOT previous STREQUAL content)
    file(WRITE "${file}" "${content}")
  endif()
endfunction()

# velmora_forward_headers(<target> <PUBLIC|PRIVATE> [BARE] HEADERS <headers>...)
# Makes <headers> (relative to the current source folder, or absolute) includable by their path from
# src/ or, with BARE, by their file name alone (what Qt's generated QML type registrations use).
function(velmora_forward_headers target scope)
  cmake_parse_arguments(ARG "BARE" "" "HEADERS" ${ARGN})
  if(ARG_BARE)
    set(root "${PROJECT_BINARY_DIR}/include/${target}-bare")
  else()
    set(root "${PROJECT_BINARY_DIR}/include/${target}")
  endif()
  foreach(header IN LISTS ARG_HEADERS)
    get_filename_component(absolute "${header}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    if(ARG_BARE)
      get_filename_component(relative "${absolute}" NAME)
    else()
      file(RELATIVE_PATH relative "${VELMORA_SOURCE_ROOT}" "${absolute}")
    endif()
    _velmora_write_if_changed("${root}/${relative}" "#pragma once\n#include \"${absolute}\"\n")
  endforeach()
  target_include_directories(${target} ${scope} "$<BUILD_INTERFACE:${root}>")
endfunction()

# velmora_library(NAME <target> SOURCES <files>... [LINKS <targets>...] [PRIVATE_LINKS <targets>...])
# A static library of <files> (relative to the current source folder) exposing its headers; LINKS
# are the libraries whose headers its own headers use, so they pass on to whoever links it.
function(velmora_library)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;LINKS;PRIVATE_LINKS" ${ARGN})
  add_library(${ARG_NAME} STATIC ${ARG_SOURCES})
  set(headers ${ARG_SOURCES})
  list(FILTER headers INCLUDE REGEX "\\.h$")
  velmora_forward_headers(${ARG_NAME} PUBLIC HEADERS ${headers})
  target_link_libraries(${ARG_NAME} PUBLIC ${ARG_LINKS} PRIVATE ${ARG_PRIVATE_LINKS})
  velmora_warnings(${ARG_NAME})
endfunction()

# velmora_qml_module(NAME <target> URI <uri> [SOURCES <files>...] [QML_FILES <files>...]
#                    [LINKS <targets>...] [DEPENDENCIES <uris>...])
# A static library holding the QML module <uri>: its QML-facing C++ (SOURCES) and its QML files,
# served from qrc:/qt/qml/<uri as a path>/<file name>. LINKS are the libraries (and QML modules)
# its C++ uses; DEPENDENCIES the modules whose types its own types name (e.g. a base class or a
# property type from another module). Whoever links <target>plugin gets the module registered.
function(velmora_qml_module)
  cmake_parse_arguments(ARG "" "NAME;URI" "SOURCES;QML_FILES;LINKS;DEPENDENCIES" ${ARGN})
  # The files sit side by side at the module's root in the resources, wherever they are kept.
  foreach(qml_file IN LISTS ARG_QML_FILES)
    get_filename_component(qml_name ${qml_file} NAME)
    set_source_files_properties(${qml_file} PROPERTIES QT_RESOURCE_ALIAS ${qml_name})
  endforeach()
  string(REPLACE "." "/" uri_path "${ARG_URI}")
  qt_add_library(${ARG_NAME} STATIC)
  qt_add_qml_module(${ARG_NAME}
    URI ${ARG_URI}
    VERSION 1.0
    RESOURCE_PREFIX /qt/qml
    OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/qml/${uri_path}
    DEPENDENCIES QtQuick ${ARG_DEPENDENCIES}
    SOURCES ${ARG_SOURCES}
    QML_FILES ${ARG_QML_FILES})
  # Whoever links the module includes its headers by their path from src/; the generated type
  # registrations include the QML-facing headers by their file names alone.
  set(headers ${ARG_SOURCES})
  list(FILTER headers INCLUDE REGEX "\\.h$")
  if(headers)
    velmora_forward_headers(${ARG_NAME} PUBLIC HEADERS ${headers})
    velmora_forward_headers(${ARG_NAME} PRIVATE BARE HEADERS ${headers})
  endif()
  # qt_add_qml_module puts the module's source folder on its include path for those
  # registrations; the forwarding headers above replace it, so that src/ stays off every path.
  get_target_property(include_dirs ${ARG_NAME} INCLUDE_DIRECTORIES)
  if(include_dirs)
    list(REMOVE_ITEM include_dirs "${CMAKE_CURRENT_SOURCE_DIR}")
    set_target_properties(${ARG_NAME} PROPERTIES INCLUDE_DIRECTORIES "${include_dirs}")
  endif()
  target_link_libraries(${ARG_NAME} PUBLIC ${ARG_LINKS} Qt6::Gui Qt6::Qml Qt6::Quick Qt6::QuickControls2
    QCoro6::Core QCoro6::Qml)
  velmora_warnings(${ARG_NAME})
endfunction()
