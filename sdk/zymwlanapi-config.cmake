# find_package(zymwlanapi) for the unzipped Windows SDK: imported targets for
# the architecture of the build (x86 or x64), found from where this file lies.
#
#   zymwlanapi::zymwlanapi   ZYMWLANAPI.dll, the library over the adapter
#   zymwlanapi::testkit      the test kit's ZYMWLANAPI.dll: the same library on
#                            a simulated adapter, with zymsim.h's control API
#   zymwlanapi::decode       ZYMDECODE.dll, the decoding library of zymdecode.h
#                            (for use with either of the two above)
#   zymwlanapi::cxx          zymwlan.hpp, the header-only C++17 interface over
#                            zymwlanapi.h and zymdecode.h (with either DLL)
#
# Both DLLs are named ZYMWLANAPI.dll: a program runs against the one that lies
# beside it.  So that the kit never lands beside a production program, the
# configure step fails when a program linking zymwlanapi::zymwlanapi and one
# linking zymwlanapi::testkit (directly or through libraries of the project)
# would be built into the same folder: give the tests their own
# RUNTIME_OUTPUT_DIRECTORY.  The import libraries are the MSVC ones (NAME.lib)
# with MSVC, else the MinGW ones (libNAME.dll.a).
if(NOT WIN32)
  set(zymwlanapi_FOUND FALSE)
  set(zymwlanapi_NOT_FOUND_MESSAGE "the zymwlanapi SDK is for Windows programs")
  return()
endif()

get_filename_component(_zymwlan_sdk "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(_zymwlan_arch x64)
else()
  set(_zymwlan_arch x86)
endif()
function(_zymwlan_add_dll target dir dll)
  if(TARGET zymwlanapi::${target})
    return()
  endif()
  if(MSVC)
    set(implib ${dll}.lib)
  else()
    set(implib lib${dll}.dll.a)
  endif()
  add_library(zymwlanapi::${target} SHARED IMPORTED)
  set_target_properties(zymwlanapi::${target} PROPERTIES
    IMPORTED_LOCATION "${_zymwlan_sdk}/${dir}/${dll}.dll"
    IMPORTED_IMPLIB "${_zymwlan_sdk}/${dir}/${implib}"
    INTERFACE_INCLUDE_DIRECTORIES "${_zymwlan_sdk}/include")
endfunction()

_zymwlan_add_dll(zymwlanapi ${_zymwlan_arch} ZYMWLANAPI)
_zymwlan_add_dll(testkit testkit/${_zymwlan_arch} ZYMWLANAPI)
_zymwlan_add_dll(decode ${_zymwlan_arch} ZYMDECODE)
if(NOT TARGET zymwlanapi::cxx)
  add_library(zymwlanapi::cxx INTERFACE IMPORTED)
  set_target_properties(zymwlanapi::cxx PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${_zymwlan_sdk}/include"
    INTERFACE_LINK_LIBRARIES zymwlanapi::decode
    INTERFACE_COMPILE_FEATURES cxx_std_17)
endif()

# Sets `out` to the zymwlanapi DLLs that `target` links, through the
# project's own libraries: a list of "zymwlanapi" and "testkit".
function(_zymwlan_dlls_of target out)
  set(found "")
  set(queue ${target})
  set(seen "")
  while(queue)
    list(POP_FRONT queue item)
    if(item IN_LIST seen OR NOT TARGET ${item})
      continue()
    endif()
    list(APPEND seen ${item})
    if(item STREQUAL "zymwlanapi::zymwlanapi")
      list(APPEND found zymwlanapi)
      continue()
    elseif(item STREQUAL "zymwlanapi::testkit")
      list(APPEND found testkit)
      continue()
    endif()
    get_target_property(imported ${item} IMPORTED)
    set(links "")
    if(NOT imported)
      get_target_property(type ${item} TYPE)
      if(NOT type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(links ${item} LINK_LIBRARIES)
      endif()
    endif()
    get_target_property(interface ${item} INTERFACE_LINK_LIBRARIES)
    foreach(link IN LISTS links interface)
      if(link AND NOT link MATCHES "NOTFOUND$")
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
        list(APPEND queue ${link})
      endif()
    endforeach()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# The targets of `dir` and of its subdirectories.
function(_zymwlan_targets_in dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _zymwlan_targets_in(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Run at the end of the top-level directory: refuses folders that would get
# both DLLs.
function(_zymwlan_check_output_folders)
  _zymwlan_targets_in(${CMAKE_SOURCE_DIR} targets)
  set(folders "")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)$")
      continue()
    endif()
    _zymwlan_dlls_of(${target} dlls)
    if(NOT dlls)
      continue()
    endif()
    get_target_property(folder ${target} RUNTIME_OUTPUT_DIRECTORY)
    if(NOT folder)
      get_target_property(folder ${target} BINARY_DIR)
    endif()
    get_filename_component(folder "${folder}" ABSOLUTE BASE_DIR "${CMAKE_BINARY_DIR}")
    string(MAKE_C_IDENTIFIER "${folder}" key)
    foreach(dll IN LISTS dlls)
      list(APPEND _zymwlan_${key}_${dll} ${target})
    endforeach()
    list(APPEND folders ${folder})
  endforeach()
  list(REMOVE_DUPLICATES folders)
  foreach(folder IN LISTS folders)
    string(MAKE_C_IDENTIFIER "${folder}" key)
    if(_zymwlan_${key}_zymwlanapi AND _zymwlan_${key}_testkit)
      list(JOIN _zymwlan_${key}_zymwlanapi ", " real)
      list(JOIN _zymwlan_${key}_testkit ", " kit)
      message(FATAL_ERROR "zymwlanapi: ${folder} would get both ZYMWLANAPI.dll files: "
        "the real one for ${real} and the test kit's for ${kit}; the one copied last would "
        "serve both.  Build the programs that link zymwlanapi::testkit into a folder of "
        "their own (set their RUNTIME_OUTPUT_DIRECTORY).")
    endif()
  endforeach()
endfunction()

get_property(_zymwlan_checking GLOBAL PROPERTY _ZYMWLAN_CHECKING_FOLDERS)
if(NOT _zymwlan_checking)
  set_property(GLOBAL PROPERTY _ZYMWLAN_CHECKING_FOLDERS TRUE)
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _zymwlan_check_output_folders)
endif()
unset(_zymwlan_checking)
unset(_zymwlan_sdk)
unset(_zymwlan_arch)
