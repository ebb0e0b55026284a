/*
 * Prints chosen fields of a frame as one line of columns, and keeps track of which fields have
 * turned up at all. Both classes look fields up through FrameFields::Find. FieldsSeen needs Watch
 * before Look, and its list of flags runs parallel to its list of fields.
 */
#include "view/field_columns.h"

#include "view/field_values.h"

namespace cli {

bool FieldColumns::Add(const std::string &text, std::string &error)
{
    FieldPath path;
    if (!ParseFieldPath(text, path, error))
        return false;
    fields_.push_back(path);
    return true;
}

std::string FieldColumns::Line(FrameFields &frame) const
{
    std::string line;
    std::vector<const ZymDecodeField *> found;
    for (size_t i = 0; i < fields_.size(); i++) {
        // The tab depends only on the column's position, so a field that is absent still holds its
        // place: values 7, none and x give "7\t\tx\n".
        if (i)
            line.push_back('\t');
        frame.Find(fields_[i], found);
        for (size_t j = 0; j < found.size(); j++) {
            if (j)
                line.push_back(',');
            line += FieldColumnText(*found[j]);
        }
    }
    line.push_back('\n');
    return line;
}

void FieldsSeen::Watch(const std::vector<FieldPath> &fields)
{
    fields_.insert(fields_.end(), fields.begin(), fields.end());
    // Fields added by a later call start as unseen while earlier ones keep their flags, so left_
    // is counted afresh.
    seen_.resize(fields_.size(), false);
    left_ = 0;
    for (bool seen : seen_)
        left_ += seen ? 0 : 1;
}

void FieldsSeen::Look(FrameFields &frame)
{
    // Once each field has been seen, further frames cost no lookups.
    if (!left_)
        return;
    std::vector<const ZymDecodeField *> found;
    for (size_t i = 0; i < fields_.size(); i++) {
        if (seen_[i])
            continue;
        frame.Find(fields_[i], found);
        if (!found.empty()) {
            seen_[i] = true;
            left_--;
        }
    }
}

void FieldsSeen::Merge(const FieldsSeen &other)
{
    // Flags are paired by position, so both objects must watch the same fields in the same order.
    for (size_t i = 0; i < seen_.size() && i < other.seen_.size(); i++) {
        if (other.seen_[i] && !seen_[i]) {
            seen_[i] = true;
            left_--;
        }
    }
}

std::string FieldsSeen::Unseen() const
{
    std::string names;
    for (size_t i = 0; i < fields_.size(); i++) {
        // The quotes are part of the search, so 'wps.uuid' is not taken as listed because
        // 'wps.uuid_e' is. A field that was asked for twice is named once.
        if (seen_[i] || names.find("'" + fields_[i].text + "'") != std::string::npos)
            continue;
        names += (names.empty() ? "'" : ", '") + fields_[i].text + "'";
    }
    return names;
}

}  // namespace cli
