# find_package(zymwlanapi) for the unzipped Windows SDK: imported targets for
# the architecture of the build (x86 or x64), found from where this file lies.
#
#   zymwlanapi::zymwlanapi   ZYMWLANAPI.dll, the library over the adapter
#   zymwlanapi::testkit      the test kit's ZYMWLANAPI.dll: the same library on
#                            a simulated adapter, with zymsim.h's control API
#   zymwlanapi::decode       ZYMDECODE.dll, the decoding library of zymdecode.h
#                            (for use with either of the two above)
#
# Both DLLs are named ZYMWLANAPI.dll: a program runs against the one that lies
# beside it.  The import libraries are the MSVC ones (NAME.lib) with MSVC,
# else the MinGW ones (libNAME.dll.a).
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
unset(_zymwlan_sdk)
unset(_zymwlan_arch)
