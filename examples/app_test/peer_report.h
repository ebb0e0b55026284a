/*
 * peer_report: the part of an application that is tested in app_test.c.
 * It finds a peer by its device address in the driver's device list and
 * reads the peer's IEs, its name (decoded by ZYMDECODE.dll from the IEs)
 * and its signal strength.  A peer whose signal strength cannot be read is
 * still reported, with its signal marked unknown.
 */
#ifndef PEER_REPORT_H
#define PEER_REPORT_H

#include <stddef.h>
#include <stdint.h>

#include "zymdecode.h"
#include "zymwlanapi.h"

typedef struct PeerReport {
    int found;                      /* the driver's device list holds the peer */
    uint32_t ieCount;               /* IEs of element ids 1 and 221 that the adapter holds */
    uint32_t vendorIeCount;         /* of which vendor-specific (221) */
    char name[ZYMDECODE_TEXT_SIZE]; /* the device name the IEs give, "" when none */
    int rssiKnown;                  /* 1: `rssi` is the signal strength */
    int32_t rssi;
    ZymWlanStatus rssiStatus; /* what ZymWlanGetRssi returned */
} PeerReport;

/* Fills *report for the peer.  ZymWlanSuccess, also for a peer that is not
 * found; else the status of the device list, and *report says nothing. */
ZymWlanStatus ReadPeerReport(ZymWlanHandle *handle, const uint8_t address[6], PeerReport *report);

/* The report as the application shows it, e.g.
 * "Phone-A: 3 IEs (2 vendor), RSSI -41". */
void FormatPeerReport(const PeerReport *report, char *text, size_t size);

#endif /* PEER_REPORT_H */
