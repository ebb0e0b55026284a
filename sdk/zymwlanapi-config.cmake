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
# RUNTIME_OUTPUT_DIRECTORY.  It fails as well when install rules made after
# this package is found would put both into one destination: the programs
# (install(TARGETS), RUNTIME destination) and the DLLs (install(FILES) or
# install(PROGRAMS) of $<TARGET_RUNTIME_DLLS:...>, $<TARGET_FILE:...> or the
# DLL's path, install(IMPORTED_RUNTIME_ARTIFACTS)).  To see those rules the
# package wraps install() once; a project that wraps install() itself must do
# so before finding the package.  The import libraries are the MSVC ones
# (NAME.lib) with MSVC, else the MinGW ones (libNAME.dll.a).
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
    if(item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    # By name: where the package was found in a subdirectory, its imported
    # targets are not visible from the top-level directory that checks.
    if(item STREQUAL "zymwlanapi::zymwlanapi")
      list(APPEND found zymwlanapi)
      continue()
    elseif(item STREQUAL "zymwlanapi::testkit")
      list(APPEND found testkit)
      continue()
    elseif(NOT TARGET ${item})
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

# The destination of an install rule as one absolute path.
function(_zymwlan_destination dir out)
  if(dir STREQUAL "")
    if(CMAKE_INSTALL_BINDIR)
      set(dir "${CMAKE_INSTALL_BINDIR}")
    else()
      set(dir bin)
    endif()
  endif()
  cmake_path(ABSOLUTE_PATH dir BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}" NORMALIZE)
  string(REGEX REPLACE "(.)/$" "\\1" dir "${dir}")
  set(${out} "${dir}" PARENT_SCOPE)
endfunction()

# Notes "DESTINATION|ITEM" for the check: ITEM is a target (a program there
# or its runtime DLLs) or a file's path.
function(_zymwlan_note dir item)
  _zymwlan_destination("${dir}" dir)
  set_property(GLOBAL APPEND PROPERTY _ZYMWLAN_INSTALLED "${dir}|${item}")
endfunction()

# The keywords of install(): the rules are noted in whichever directory makes
# them, so the lists live in global properties, not in variables.
set_property(GLOBAL PROPERTY _ZYMWLAN_FILE_KEYWORDS TYPE DESTINATION PERMISSIONS CONFIGURATIONS
             COMPONENT RENAME OPTIONAL EXCLUDE_FROM_ALL)
set_property(GLOBAL PROPERTY _ZYMWLAN_SECTION_KEYWORDS ARCHIVE LIBRARY RUNTIME OBJECTS FRAMEWORK
             BUNDLE PRIVATE_HEADER PUBLIC_HEADER RESOURCE FILE_SET CXX_MODULES_BMI INCLUDES)
set_property(GLOBAL PROPERTY _ZYMWLAN_TARGET_KEYWORDS EXPORT RUNTIME_DEPENDENCIES
             RUNTIME_DEPENDENCY_SET NAMELINK_COMPONENT NAMELINK_ONLY NAMELINK_SKIP)
# Where the two DLLs lie, for rules that name a file.
set_property(GLOBAL PROPERTY _ZYMWLAN_LOCATION_zymwlanapi "${_zymwlan_sdk}/${_zymwlan_arch}/ZYMWLANAPI.dll")
set_property(GLOBAL PROPERTY _ZYMWLAN_LOCATION_testkit
             "${_zymwlan_sdk}/testkit/${_zymwlan_arch}/ZYMWLANAPI.dll")

# install(FILES|PROGRAMS files... DESTINATION dir | TYPE type ...)
function(_zymwlan_note_files)
  get_property(_zymwlan_file_keywords GLOBAL PROPERTY _ZYMWLAN_FILE_KEYWORDS)
  list(POP_FRONT ARGN)
  set(files "")
  set(dir "")
  set(listing TRUE)
  while(ARGN)
    list(POP_FRONT ARGN word)
    if(word STREQUAL "DESTINATION")
      list(POP_FRONT ARGN dir)
    elseif(word STREQUAL "TYPE")
      list(POP_FRONT ARGN type)
      if(DEFINED CMAKE_INSTALL_${type}DIR)
        set(dir "${CMAKE_INSTALL_${type}DIR}")
      else()
        string(TOLOWER "${type}" dir)
      endif()
    elseif(word IN_LIST _zymwlan_file_keywords)
      set(listing FALSE)
    elseif(listing)
      list(APPEND files "${word}")
    endif()
  endwhile()
  foreach(file IN LISTS files)
    string(REGEX MATCHALL "\\$<(TARGET_RUNTIME_DLLS|TARGET_FILE):[^>]+>" refs "${file}")
    foreach(ref IN LISTS refs)
      string(REGEX REPLACE "^\\$<[A-Z_]+:(.*)>$" "\\1" target "${ref}")
      _zymwlan_note("${dir}" "${target}")
    endforeach()
    if(NOT refs)
      get_filename_component(file "${file}" ABSOLUTE)
      _zymwlan_note("${dir}" "${file}")
    endif()
  endforeach()
endfunction()

# install(TARGETS|IMPORTED_RUNTIME_ARTIFACTS targets... [RUNTIME] DESTINATION dir ...):
# programs and DLLs go to the RUNTIME destination, else the one for all.
function(_zymwlan_note_targets)
  get_property(_zymwlan_section_keywords GLOBAL PROPERTY _ZYMWLAN_SECTION_KEYWORDS)
  get_property(_zymwlan_target_keywords GLOBAL PROPERTY _ZYMWLAN_TARGET_KEYWORDS)
  get_property(file_keywords GLOBAL PROPERTY _ZYMWLAN_FILE_KEYWORDS)
  list(APPEND _zymwlan_target_keywords ${_zymwlan_section_keywords} ${file_keywords})
  list(POP_FRONT ARGN)
  set(targets "")
  while(ARGN)
    list(GET ARGN 0 word)
    if(word IN_LIST _zymwlan_target_keywords)
      break()
    endif()
    list(POP_FRONT ARGN)
    list(APPEND targets "${word}")
  endwhile()
  set(section "")
  set(all "")
  set(runtime "")
  while(ARGN)
    list(POP_FRONT ARGN word)
    if(word IN_LIST _zymwlan_section_keywords)
      set(section ${word})
    elseif(word STREQUAL "DESTINATION")
      list(POP_FRONT ARGN dir)
      if(section STREQUAL "")
        set(all "${dir}")
      elseif(section STREQUAL "RUNTIME")
        set(runtime "${dir}")
      endif()
    endif()
  endwhile()
  if(runtime STREQUAL "")
    set(runtime "${all}")
  endif()
  foreach(target IN LISTS targets)
    _zymwlan_note("${runtime}" "${target}")
  endforeach()
endfunction()

# The zymwlanapi DLLs that an install item brings into its destination.
function(_zymwlan_dlls_of_item item out)
  set(dlls "")
  foreach(dll zymwlanapi testkit)
    get_property(location GLOBAL PROPERTY _ZYMWLAN_LOCATION_${dll})
    if(item STREQUAL "zymwlanapi::${dll}" OR item STREQUAL location)
      set(dlls ${dll})
    endif()
  endforeach()
  if(NOT dlls AND TARGET ${item})
    get_target_property(type ${item} TYPE)
    if(type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)$")
      _zymwlan_dlls_of(${item} dlls)
    endif()
  endif()
  set(${out} ${dlls} PARENT_SCOPE)
endfunction()

# Refuses install destinations that would get both DLLs.
function(_zymwlan_check_install_rules)
  get_property(installed GLOBAL PROPERTY _ZYMWLAN_INSTALLED)
  set(dirs "")
  foreach(entry IN LISTS installed)
    string(FIND "${entry}" "|" bar REVERSE)
    string(SUBSTRING "${entry}" 0 ${bar} dir)
    math(EXPR bar "${bar} + 1")
    string(SUBSTRING "${entry}" ${bar} -1 item)
    _zymwlan_dlls_of_item("${item}" dlls)
    string(MAKE_C_IDENTIFIER "${dir}" key)
    foreach(dll IN LISTS dlls)
      list(APPEND _zymwlan_${key}_${dll} "${item}")
    endforeach()
    list(APPEND dirs "${dir}")
  endforeach()
  list(REMOVE_DUPLICATES dirs)
  foreach(dir IN LISTS dirs)
    string(MAKE_C_IDENTIFIER "${dir}" key)
    if(_zymwlan_${key}_zymwlanapi AND _zymwlan_${key}_testkit)
      list(REMOVE_DUPLICATES _zymwlan_${key}_zymwlanapi)
      list(REMOVE_DUPLICATES _zymwlan_${key}_testkit)
      list(JOIN _zymwlan_${key}_zymwlanapi ", " real)
      list(JOIN _zymwlan_${key}_testkit ", " kit)
      message(FATAL_ERROR "zymwlanapi: the install rules would put both ZYMWLANAPI.dll files "
        "into ${dir}: the real one for ${real} and the test kit's for ${kit}; the one "
        "installed last would serve both.  Install what links zymwlanapi::testkit into a "
        "destination of its own, or not at all.")
    endif()
  endforeach()
endfunction()

function(_zymwlan_check)
  _zymwlan_check_output_folders()
  _zymwlan_check_install_rules()
endfunction()

get_property(_zymwlan_checking GLOBAL PROPERTY _ZYMWLAN_CHECKING_FOLDERS)
if(NOT _zymwlan_checking)
  set_property(GLOBAL PROPERTY _ZYMWLAN_CHECKING_FOLDERS TRUE)
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _zymwlan_check)
  # Notes each rule, then hands it on unchanged: each argument is passed as
  # a bracket argument, so one that holds a ";" stays one.
  function(install)
    if(ARGC GREATER 0)
      if(ARGV0 MATCHES "^(FILES|PROGRAMS)$")
        _zymwlan_note_files(${ARGV})
      elseif(ARGV0 MATCHES "^(TARGETS|IMPORTED_RUNTIME_ARTIFACTS)$")
        _zymwlan_note_targets(${ARGV})
      endif()
    endif()
    set(call "_install(")
    set(i 0)
    while(i LESS ARGC)
      string(APPEND call " [==[${ARGV${i}}]==]")
      math(EXPR i "${i} + 1")
    endwhile()
    cmake_language(EVAL CODE "${call})")
  endfunction()
endif()
unset(_zymwlan_checking)
unset(_zymwlan_sdk)
unset(_zymwlan_arch)
