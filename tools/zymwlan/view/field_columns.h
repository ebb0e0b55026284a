/* -e FIELD: chosen fields of each frame as tab-separated columns, as
 * `tshark -T fields -e` prints them: a field's number as its text writes
 * it, else its display text; several occurrences joined by ','; an empty
 * column where the frame has none. */
#ifndef ZYMWLAN_FIELD_COLUMNS_H
#define ZYMWLAN_FIELD_COLUMNS_H

#include <string>
#include <vector>

#include "view/field_path.h"

namespace cli {

class FieldColumns {
  public:
    /* False with `error` when `text` names no field. */
    bool Add(const std::string &text, std::string &error);
    bool empty() const
    {
        return fields_.empty();
    }
    const std::vector<FieldPath> &fields() const
    {
        return fields_;
    }
    /* The frame's line, with its "\n". */
    std::string Line(FrameFields &frame) const;

  private:
    std::vector<FieldPath> fields_;
};

/* Which of the named fields some frame had, for a warning on those none
 * had (most often a mistyped key). */
class FieldsSeen {
  public:
    void Watch(const std::vector<FieldPath> &fields);
    void Look(FrameFields &frame);
    /* What `other`, watching the same fields, saw. */
    void Merge(const FieldsSeen &other);
    /* "p2p.devce_name, wps.uuid" or "". */
    std::string Unseen() const;

  private:
    std::vector<FieldPath> fields_;
    std::vector<bool> seen_;
    size_t left_ = 0;
};

}  // namespace cli

#endif
