/*
 * Supplies the parent's pk for a streaming request (0 without a parent) and a log text of the
 * three values.
 */
#include "services/QXContentStreamingParameter.h"

#include "Classes/Database/ContentItem.h"
#include "qxkernel/Utility/QXFormat.h"

namespace velmo {

std::int64_t QXContentStreamingParameter::parentId() const {
    return parent ? parent->pk() : 0;
}

std::string QXContentStreamingParameter::description() const {
    return format("parent id = %d, maxId = %d, sinceId = %d", parentId(), maxId, sinceId);
}

}  // namespace velmo
