# The tool as a Wireshark extcap program (commands/extcap.cpp): cmake
# --install puts it into ZYMWLAN_EXTCAP_DIR, found when installing:
#   user    the user's extcap folder (as `tshark -G folders` names it)
#   system  Wireshark's own extcap folder
#   PATH    a folder (relative: under the install prefix)
# The environment variable ZYMWLAN_EXTCAP_DIR, set for cmake --install,
# overrides the cache variable.  Off Windows a launcher script runs the
# installed tool; on Windows the tool and the DLL are copied there.
include(GNUInstallDirs)
set(ZYMWLAN_EXTCAP_DIR "${CMAKE_INSTALL_LIBDIR}/wireshark/extcap" CACHE STRING
    "Where cmake --install puts the Wireshark extcap launcher: user, system or a folder")
install(CODE "
  set(extcap_dir \"${ZYMWLAN_EXTCAP_DIR}\")
  if(DEFINED ENV{ZYMWLAN_EXTCAP_DIR})
    set(extcap_dir \"\$ENV{ZYMWLAN_EXTCAP_DIR}\")
  endif()
  set(extcap_windows ${WIN32})
  set(extcap_tool \"$<TARGET_FILE:zymwlan>\")
  set(extcap_dll \"$<$<BOOL:${WIN32}>:$<TARGET_FILE:zymwlanapi>>\")
  set(extcap_bindir \"${CMAKE_INSTALL_BINDIR}\")
  include(\"${CMAKE_CURRENT_SOURCE_DIR}/extcap_install.cmake\")")
