# Shared compile settings for every target of the project.
add_library(zymwlan_warnings INTERFACE)
target_compile_options(zymwlan_warnings INTERFACE -Wall -Wextra -Wshadow -Wno-unused-parameter -Wno-missing-field-initializers)
if(ZYMWLAN_WERROR)
  target_compile_options(zymwlan_warnings INTERFACE -Werror)
endif()

if(WIN32)
  # Test programs and tools carry their C++ runtime with them.
  set(ZYMWLAN_STATIC_RUNTIME -static -static-libgcc -static-libstdc++)
else()
  set(ZYMWLAN_STATIC_RUNTIME)
endif()

# Header-only libraries of the tools and the simulator.  Only their own
# folders are put on the include path (never all of /usr/include, which would
# shadow the MinGW headers), through links in the build tree.
set(ZYMWLAN_THIRDPARTY_INCLUDE ${CMAKE_BINARY_DIR}/thirdparty/include)
file(MAKE_DIRECTORY ${ZYMWLAN_THIRDPARTY_INCLUDE})
foreach(dir nlohmann CLI)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing: install nlohmann-json3-dev and libcli11-dev")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${ZYMWLAN_THIRDPARTY_INCLUDE}/${dir} SYMBOLIC)
endforeach()
add_library(zymwlan_thirdparty INTERFACE)
target_include_directories(zymwlan_thirdparty SYSTEM INTERFACE ${ZYMWLAN_THIRDPARTY_INCLUDE})
