/* Fields named as --filter and -e name them: a scope, then one or more keys
 * of the decoded tree, each found anywhere beneath the one before.
 *
 *   frame.KEY   anywhere in the frame       (frame.subtype, frame.ssid)
 *   wlan.KEY    the same, as tshark names the 802.11 header's fields
 *               (wlan.ra, wlan.ta, wlan.da, wlan.sa, wlan.bssid; wlan.seq
 *               and wlan.frag for frame.sequence_number and fragment_number)
 *   p2p.KEY     inside the P2P elements     (p2p.device_name)
 *   wps.KEY     inside the WPS elements     (wps.uuid_e)
 *   wfd.KEY     inside the Wi-Fi Display elements
 *   p2p.p2p_client_info.device_name         a key beneath another
 *
 * A group client's fields (beneath p2p_client_info) describe another device
 * than the sender: a path finds them only through p2p_client_info, so that
 * p2p.device_name is the sender's own.
 *
 * and the record's own: frame.number; frame.time_epoch, frame.time_relative
 * and frame.time_delta (seconds with nine decimals); frame.len and
 * frame.cap_len (the packet on the wire and as captured, radiotap header and
 * FCS included); frame.wlan_len (the 802.11 frame on the wire); frame.peer
 * and frame.kind (from the driver's event, in captures the monitor wrote);
 * from a radiotap header radiotap.dbm_antsignal, radiotap.channel.freq,
 * radiotap.datarate (Mb/s), radiotap.flags, radiotap.flags.fcs and
 * radiotap.flags.badfcs; where the packet holds the frame's FCS, wlan.fcs
 * and wlan.fcs.status ("good" or "bad", numbered as tshark numbers them). */
#ifndef ZYMWLAN_FIELD_PATH_H
#define ZYMWLAN_FIELD_PATH_H

#include <string>
#include <vector>

#include "view/frame_view.h"
#include "view/decoded_tree.h"

namespace cli {

/* The FCS check's field, a number by name: tshark's bad 0, good 1. */
const char kFcsStatusKey[] = "wlan.fcs.status";
const uint8_t kFcsBad = 0, kFcsGood = 1;

struct FieldPath {
    std::string text;     /* as written */
    std::string scopeKey; /* the tree's key of the scope; "" for the whole frame */
    std::vector<std::string> keys;
    int recordField = -1; /* one of the record's own fields, or -1 */
};

/* False with `error` set when `text` names no field. */
bool ParseFieldPath(const std::string &text, FieldPath &out, std::string &error);

/* One frame with its decoded tree; each of the record's own fields is made
 * when a path first asks for it. */
class FrameFields {
  public:
    FrameFields(uint64_t number, const FrameRecord &record, const DecodedTree &tree)
        : number_(number), record_(record), tree_(tree)
    {}
    /* Every field that `path` names, in tree order. */
    void Find(const FieldPath &path, std::vector<const ZymDecodeField *> &out);
    /* Whether `field`, one that Find gave, is a leaf of the tree cut short
     * by the end of the bytes (truncated): for a filter no such field is
     * there, as tshark adds none that it cannot read whole. */
    bool CutShort(const ZymDecodeField &field) const;

  private:
    /* The record's own field `i`, made when first asked for. */
    const ZymDecodeField &RecordField(size_t i);

    uint64_t number_;
    const FrameRecord &record_;
    const DecodedTree &tree_;
    std::vector<std::string> recordText_;
    uint8_t fcsStatus_ = 0;
    std::vector<ZymDecodeField> recordFields_;
};

}  // namespace cli

#endif
