#pragma once

// One parent (a feed or section item) whose children a streaming request
// asks for, with the span of ids wanted.

#include <cstdint>
#include <memory>
#include <string>

namespace velmo {

class ContentItem;

struct QXContentStreamingParameter {
    QXContentStreamingParameter() = default;
    QXContentStreamingParameter(std::shared_ptr<ContentItem> parentItem, std::int32_t since,
                                std::int32_t max)
        : parent(std::move(parentItem)), maxId(max), sinceId(since) {}

    // The parent whose children are wanted; its pk is sent (0 when none).
    std::shared_ptr<ContentItem> parent;
    // Highest id wanted; 0 means no upper bound.
    std::int32_t maxId = 0;
    // Only ids above this one; 0 means no lower bound.
    std::int32_t sinceId = 0;

    std::int64_t parentId() const;
    // "parent id = %d, maxId = %d, sinceId = %d"
    std::string description() const;
};

}  // namespace velmo
