# gzip-compressed captures are read through zlib (tools/zymwlan/capture):
# required off Windows, where Debian packages it (zlib1g-dev).  Debian has no
# zlib for MinGW: the Windows builds use one when their toolchain holds it,
# and otherwise read no compressed captures (capture_input.h says so).
if(WIN32)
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
