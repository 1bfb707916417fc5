/*
 * ContentItemColumns finds the item's column indexes and lower-case names once per query and is
 * shared by every row through a shared pointer. Each ContentItemRow copies the texts of the
 * cursor's current row into one buffer, recording an offset and length per column. text, string,
 * attribute and attributes then read from that buffer without touching the cursor. A row must be
 * built while the cursor is on it, with columns from the same query, since the column count comes
 * from the names list.
 */
#include "Classes/Database/ContentItemRow.h"

#include "platform/AsciiText.h"
#include "qxkernel/Database/SQLConnection.h"

namespace velmo {

// Each index is -1 when the query has no column of that name.
ContentItemColumns::ContentItemColumns(const SQLResultSet& results)
    : id(results.columnIndex("id")),
      parentFk(results.columnIndex("parent_fk")),
      detailFk(results.columnIndex("detail_fk")),
      displayOrder(results.columnIndex("display_order")),
      pubDate(results.columnIndex("pub_date")),
      sortMethod(results.columnIndex("sort_method")),
      componentName(results.columnIndex("component_name")),
      title(results.columnIndex("title")),
      appUniqueKey(results.columnIndex("app_unique_key")),
      digest(results.columnIndex("digest")),
      subtitle(results.columnIndex("subtitle")),
      iconUrl(results.columnIndex("icon_url")),
      extraData(results.columnIndex("extra_data")),
      tags(results.columnIndex("tags")),
      keywords(results.columnIndex("keywords")) {
    // Names are lower-cased so attribute() and attributes() match regardless of how the query
    // spelled them.
    const int count = results.columnCount();
    names.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        names.push_back(asciiLowercase(results.columnName(i)));
}

ContentItemRow::ContentItemRow(const SQLResultSet& row,
                               std::shared_ptr<const ContentItemColumns> columns)
    : columns_(std::move(columns)) {
    // Two passes over the columns, so the buffer is allocated once.
    const int count = static_cast<int>(columns_->names.size());
    // First pass only sums the non-NULL lengths for the reserve below.
    std::size_t total = 0;
    for (int i = 0; i < count; ++i) {
        if (auto each = row.textForColumn(i))
            total += each->size();
    }
    buffer_.reserve(total);
    spans_.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        auto each = row.textForColumn(i);
        if (!each) {
            // NULL is marked by a length of kNull; its offset is never read.
            spans_.push_back({0, kNull});
            continue;
        }
        // For example, texts "7", NULL, "abc" give buffer "7abc" and spans {0,1}, {0,kNull},
        // {1,3}.
        spans_.push_back(
            {static_cast<std::uint32_t>(buffer_.size()), static_cast<std::uint32_t>(each->size())});
        buffer_.append(*each);
    }
}

std::optional<std::string_view> ContentItemRow::text(int column) const {
    // A negative index, such as -1 for a column the query lacks, gives none.
    if (column < 0 || static_cast<std::size_t>(column) >= spans_.size())
        return std::nullopt;
    const Span span = spans_[static_cast<std::size_t>(column)];
    if (span.length == kNull)
        return std::nullopt;
    // The view points into buffer_, so it is valid only while this row lives.
    return std::string_view(buffer_).substr(span.offset, span.length);
}

std::optional<std::string> ContentItemRow::string(int column) const {
    if (auto found = text(column))
        return std::string(*found);
    return std::nullopt;
}

std::optional<std::string_view> ContentItemRow::attribute(std::string_view name) const {
    std::optional<std::string_view> found;
    // Scans every column and keeps the last non-NULL match; in a joined select both tables' "id"
    // columns share the name and the later non-NULL one wins.
    for (std::size_t i = 0; i < spans_.size(); ++i) {
        if (columns_->names[i] == name) {
            if (auto each = text(static_cast<int>(i)))
                found = each;
        }
    }
    return found;
}

Dictionary ContentItemRow::attributes() const {
    Dictionary attributes;
    // Columns are set in order, so a later column of a repeated name replaces the earlier value.
    for (std::size_t i = 0; i < spans_.size(); ++i) {
        if (auto each = text(static_cast<int>(i)))
            attributes.set(columns_->names[i], Value(*each));
    }
    return attributes;
}

}  // namespace velmo
