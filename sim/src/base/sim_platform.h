/*
 * The simulator's view of the platform: the Windows SDK headers on Windows,
 * where the simulator replaces wlanapi, setupapi and iphlpapi only, and the
 * simulator's own declarations elsewhere.
 */
#ifndef ZYMSIM_SIM_PLATFORM_H
#define ZYMSIM_SIM_PLATFORM_H

#ifdef _WIN32
#ifndef _WIN32_WINNT
#define _WIN32_WINNT 0x0601
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <winsock2.h>
#include <windows.h>
#include <wlanapi.h>
#include <setupapi.h>
#include <devpropdef.h>
#include <iphlpapi.h>
#ifdef ZYMSIM_TESTKIT
/* Linked into the test kit's ZYMWLANAPI.dll: the Windows functions stay
 * inside it for the library to call; only the control API is exported. */
#define ZYMSIM_ENTRY
#else
/* Definitions of the Windows functions that the simulator DLLs export. */
#define ZYMSIM_ENTRY __declspec(dllexport)
#endif
#else
#include "winsim.h"
#define ZYMSIM_ENTRY
#endif

/* Codes and constants that the simulator answers with and the library's
 * subset does not name. */
#ifndef ERROR_NO_DATA
#define ERROR_NO_DATA 232u
#endif
#ifndef AF_INET
#define AF_INET 2u
#endif
#ifndef AF_INET6
#define AF_INET6 23u
#endif
#ifndef ERROR_NO_SUCH_DEVINST
#define ERROR_NO_SUCH_DEVINST 0xE000020Bu
#endif
#ifndef DEVPROP_TYPE_GUID
#define DEVPROP_TYPE_GUID 0x0000000Du
#endif
#ifndef DEVPROP_TYPE_BINARY
#define DEVPROP_TYPE_BINARY 0x00001003u
#endif

#endif
