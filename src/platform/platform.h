/*
 * The platform boundary: the one place that knows whether the library runs on
 * Windows or on the simulated platform.  Everything above it calls the
 * platform by its Windows names.
 */
#ifndef ZYMWLAN_PLATFORM_H
#define ZYMWLAN_PLATFORM_H

#ifdef _WIN32
#ifdef ZYMWLAN_TESTKIT
/* The test kit links the simulator into the DLL: the device-installation
 * functions are defined beside the library, not imported from setupapi.dll
 * (the WLAN and IP helper functions are declared without dllimport). */
#define _SETUPAPI_
#endif
#ifndef _WIN32_WINNT
#define _WIN32_WINNT 0x0601
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <winsock2.h>
#include <windows.h>
#include <objbase.h>
#include <wlanapi.h>
#include <setupapi.h>
#include <devpropdef.h>
#include <iphlpapi.h>
#else
#include "winsim.h"
#endif

#endif /* ZYMWLAN_PLATFORM_H */
