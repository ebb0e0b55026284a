# gzip-compressed captures are read through zlib (tools/zymwlan/capture):
# Debian's zlib1g-dev off Windows, libz-mingw-w64-dev for MinGW, linked
# statically there so that the tool needs no zlib1.dll beside it.  A Windows
# toolchain without zlib reads no compressed captures (capture_input.h).
if(WIN32)
  set(ZLIB_USE_STATIC_LIBS ON)
  find_package(ZLIB)
else()
  find_package(ZLIB REQUIRED)
endif()

function(zymwlan_use_zlib target)
  if(ZLIB_FOUND)
    target_link_libraries(${target} PRIVATE ZLIB::ZLIB)
    target_compile_definitions(${target} PRIVATE ZYMWLAN_HAVE_ZLIB)
  endif()
endfunction()
