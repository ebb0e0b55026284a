# cmake --install: the public header, the library, an exported CMake package
# (zymwlanapi::zymwlanapi) and, off Windows, a pkg-config file.
#
#   include/zymwlanapi.h
#   include/zymdecode.h                     the decoding library (zymwlanapi::decode)
#   include/zymwlan.hpp                     the C++ interface (zymwlanapi::cxx, header only)
#   bin/ZYMWLANAPI.dll, bin/ZYMDECODE.dll   Windows
#   lib/libZYMWLANAPI.dll.a, lib/libZYMDECODE.dll.a   Windows (MinGW import libraries)
#   lib/libzymdecode.so*                    elsewhere
#   lib/libzymwlanapi.so*                   elsewhere, with libzymsim.so and
#   include/zymsim.h                        the simulator's control header
#   bin/zymwlan[.exe]                       the command-line tool
#   share/man/man1/zymwlan.1                elsewhere, its man page, and
#   share/bash-completion/completions/zymwlan   its bash completion
#   lib/cmake/zymwlanapi/                   package configuration
#   lib/pkgconfig/zymwlanapi.pc, zymdecode.pc   elsewhere
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(ZYMWLAN_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/zymwlanapi)

install(FILES ${PROJECT_SOURCE_DIR}/include/zymwlanapi.h ${PROJECT_SOURCE_DIR}/include/zymdecode.h
              ${PROJECT_SOURCE_DIR}/include/zymwlan.hpp DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
set_target_properties(zymdecode_api PROPERTIES EXPORT_NAME decode)
set(ZYMWLAN_INSTALL_TARGETS zymwlanapi zymdecode_api zymwlan_cxx)
if(NOT WIN32)
  # Off Windows the simulator plays the Windows API that the library calls.
  list(APPEND ZYMWLAN_INSTALL_TARGETS zymsim)
  install(FILES ${PROJECT_SOURCE_DIR}/sim/include/zymsim.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
endif()
install(TARGETS ${ZYMWLAN_INSTALL_TARGETS} EXPORT zymwlanapi-targets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
if(TARGET zymwlan)
  set_target_properties(zymwlan PROPERTIES INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
  install(TARGETS zymwlan RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(EXPORT zymwlanapi-targets NAMESPACE zymwlanapi:: DESTINATION ${ZYMWLAN_CMAKE_DIR})

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/zymwlanapi-config.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/zymwlanapi-config.cmake INSTALL_DESTINATION ${ZYMWLAN_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/zymwlanapi-config-version.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/zymwlanapi-config.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/zymwlanapi-config-version.cmake
        DESTINATION ${ZYMWLAN_CMAKE_DIR})

if(NOT WIN32)
  # Relocatable: the prefix is found from where the .pc file lies.
  file(RELATIVE_PATH ZYMWLAN_PC_PREFIX /p/${CMAKE_INSTALL_LIBDIR}/pkgconfig /p)
  string(REGEX REPLACE "/$" "" ZYMWLAN_PC_PREFIX "${ZYMWLAN_PC_PREFIX}")
  foreach(pc zymwlanapi zymdecode)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/${pc}.pc.in ${CMAKE_CURRENT_BINARY_DIR}/${pc}.pc @ONLY)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${pc}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
  endforeach()
endif()
