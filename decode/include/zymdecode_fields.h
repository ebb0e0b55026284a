/* zymdecode: 802.11 frames (management frames with their information
 * elements and the P2P, WPS and Wi-Fi Display attributes they carry, GAS
 * frames with ANQP and P2P service discovery, control and data frames by
 * their headers), decoded into a tree of named fields.  Bytes in, fields out; nothing here reads outside the span given.
 *
 * Every item is checked against what remains of its span.  An item whose
 * declared length runs past the end is marked Truncated, one whose body is too
 * short for its layout Malformed, one with bytes beyond its layout Overlong
 * (the extra bytes as a child "extra"), one with an unknown id Unknown; each
 * keeps its raw bytes.
 *
 * P2P, WPS and Wi-Fi Display attributes may continue from one vendor element
 * to the next of the same kind: the bodies of all such elements of a stream
 * are joined in order and decoded once, under the first of them.  A field
 * decoded from joined bytes reports the input range from its first to its last
 * byte (which then includes the element headers in between); its raw bytes
 * are the joined ones.
 *
 * A tree holds its fields in one array, depth first, and its display texts in
 * blocks of its own.  Raw bytes and text from the air are views: into the
 * input, which must outlive the tree, or into the tree for joined bytes.
 */
#ifndef ZYMDECODE_FIELDS_H
#define ZYMDECODE_FIELDS_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zymdecode {

enum class FieldStatus : uint8_t {
    Ok,
    Truncated,
    Overlong,
    Unknown,
    Malformed
};

/* "ok", "truncated", "overlong", "unknown", "malformed". */
const char *StatusName(FieldStatus status);

/* Bytes of the input or of a tree, not owned. */
struct ByteView {
    const uint8_t *data = nullptr;
    size_t size = 0;

    const uint8_t *begin() const
    {
        return data;
    }
    const uint8_t *end() const
    {
        return data + size;
    }
    bool empty() const
    {
        return size == 0;
    }
};

constexpr uint32_t kNoParent = UINT32_MAX;

class Children;

/* One field of a tree.  Its descendants follow it in the tree's array. */
struct Field {
    const char *key = "";        /* stable lower_snake id: "device_name", "p2p_capability" */
    const char *name = "";       /* label: "Device Name" */
    std::string_view value = ""; /* display text, NUL after it; "" for most containers */
    std::string_view text;       /* text from the air: its bytes as they came (value shows
                                    them escaped); empty for other fields */
    size_t offset = 0;           /* of the item, in the span given to the top-level call */
    size_t length = 0;           /* bytes of the item present in that span */
    ByteView raw;                /* those bytes: for leaves and for items not decoded */
    FieldStatus status = FieldStatus::Ok;
    bool deferred = false;       /* decoded without display texts: value left out */
    uint32_t depth = 0;          /* 0 for the root */
    uint32_t parent = kNoParent; /* index of the parent in the tree */
    uint32_t descendants = 0;    /* fields beneath it, all right after it */

    /* Depth-first, this field included; nullptr if absent. */
    const Field *Find(std::string_view key) const;
    /* Whether the key is `wanted`. */
    bool Is(std::string_view wanted) const;
    Children children() const;
};

/* The children of a field, in order. */
class Children {
  public:
    class Iterator {
      public:
        explicit Iterator(const Field *f) : f_(f) {}
        const Field &operator*() const
        {
            return *f_;
        }
        const Field *operator->() const
        {
            return f_;
        }
        Iterator &operator++()
        {
            f_ += f_->descendants + 1;
            return *this;
        }
        bool operator!=(const Iterator &other) const
        {
            return f_ != other.f_;
        }

      private:
        const Field *f_;
    };

    explicit Children(const Field &parent) : parent_(&parent) {}
    Iterator begin() const
    {
        return Iterator(parent_ + 1);
    }
    Iterator end() const
    {
        return Iterator(parent_ + 1 + parent_->descendants);
    }
    bool empty() const
    {
        return parent_->descendants == 0;
    }
    size_t size() const;
    /* The child at `index` (below size()). */
    const Field &operator[](size_t index) const;

  private:
    const Field *parent_;
};

inline bool Field::Is(std::string_view wanted) const
{
    for (size_t i = 0; i < wanted.size(); i++)
        if (key[i] != wanted[i] || key[i] == '\0')
            return false;
    return key[wanted.size()] == '\0';
}

inline Children Field::children() const
{
    return Children(*this);
}

class Item;

/* A decoded tree: its fields depth first, the root first, each field followed
 * by its descendants.  The Decode functions give at least the root. */
class Tree {
  public:
    Tree() = default;
    Tree(Tree &&) = default;
    Tree &operator=(Tree &&) = default;

    const Field &root() const
    {
        return fields_[0];
    }
    size_t size() const
    {
        return fields_.size();
    }
    const Field &operator[](size_t index) const
    {
        return fields_[index];
    }
    /* The index of a field of this tree. */
    size_t IndexOf(const Field &f) const
    {
        return size_t(&f - fields_.data());
    }
    const Field *Find(std::string_view key) const
    {
        return root().Find(key);
    }

  private:
    friend class Item;

    std::vector<Field> fields_;
    /* Display texts, names made up and joined bytes: blocks that never move. */
    std::vector<std::unique_ptr<char[]>> blocks_;
    char *free_ = nullptr;
    size_t left_ = 0;
};

/* An 802.11 frame, MAC header first, no FCS. */
Tree DecodeFrame(const uint8_t *data, size_t size);
/* A stream of elements: id, length, body. */
Tree DecodeElements(const uint8_t *data, size_t size);
/* One element body without its two-byte header (for id 221 from the OUI on). */
Tree DecodeElement(uint8_t id, const uint8_t *body, size_t size);
/* A P2P attribute stream: id, little-endian 16-bit length, body. */
Tree DecodeP2pAttributes(const uint8_t *data, size_t size);
/* A WPS attribute stream: big-endian 16-bit type and length, body. */
Tree DecodeWpsAttributes(const uint8_t *data, size_t size);

/* The parts of a frame that its summary shows, nullptr where absent: the
 * subtype, the P2P frame type and dialog token, and the device name, this
 * only from the sender's own description (not a group client's) and only
 * when whole. */
struct SummaryParts {
    const Field *subtype = nullptr;
    const Field *p2pFrameType = nullptr;
    const Field *dialogToken = nullptr;
    const Field *deviceName = nullptr;
};
SummaryParts FindSummaryParts(const Tree &frame);

/* One line for a decoded frame: its subtype; for P2P action frames the frame
 * name and dialog token; the device name where the frame carries one, in
 * double quotes (a quote within it as \"). */
std::string FrameSummary(const Tree &frame);
/* The same from the frame's parts, as FindSummaryParts gives them. */
std::string FrameSummary(const Tree &frame, const SummaryParts &parts);

/* What a peer view shows, gathered from decoded trees (device record blocks,
 * elements, frames).  Display text, "" while unknown.  The descriptors of a
 * group's clients are not the peer's own and are skipped. */
struct PeerFacts {
    std::string deviceName, primaryDeviceType, configMethods, deviceCapability, groupCapability;
    std::string deviceNameText; /* the device name's bytes as they came */
};
/* Fills what is still empty in facts. */
void CollectPeerFacts(const Tree &tree, PeerFacts &facts);

}  // namespace zymdecode

#endif
