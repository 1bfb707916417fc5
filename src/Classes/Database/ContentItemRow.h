#pragma once

// A content item's row as a list query gives it. The columns an item reads
// are found once per query (ContentItemColumns); each row's texts are read
// once, by column index, into one buffer (ContentItemRow), from which the
// item's fields are taken and its attributes built only when asked for.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Value.h"

namespace velmo {

class SQLResultSet;

struct ContentItemColumns {
    // Columns by name as the cursor finds them (without regard to case, the
    // later of two equal names); -1 when the query has none of that name.
    explicit ContentItemColumns(const SQLResultSet& results);

    int id, parentFk, detailFk, displayOrder, pubDate, sortMethod;
    int componentName, title, appUniqueKey, digest, subtitle, iconUrl, extraData, tags, keywords;
    // Every column's name in lower case, in order.
    std::vector<std::string> names;
};

class ContentItemRow {
  public:
    ContentItemRow(const SQLResultSet& row, std::shared_ptr<const ContentItemColumns> columns);

    const ContentItemColumns& columns() const { return *columns_; }
    // The column's text; none for NULL or a column the query lacks.
    std::optional<std::string_view> text(int column) const;
    std::optional<std::string> string(int column) const;
    // The text of the last non-NULL column of that lower-case name.
    std::optional<std::string_view> attribute(std::string_view name) const;
    // Every non-NULL column as text by lower-case name (a later column of the
    // same name replaces an earlier one's value, keeping its place).
    Dictionary attributes() const;

  private:
    static constexpr std::uint32_t kNull = UINT32_MAX;
    struct Span {
        std::uint32_t offset;
        std::uint32_t length;  // kNull for NULL
    };

    std::shared_ptr<const ContentItemColumns> columns_;
    std::string buffer_;
    std::vector<Span> spans_;
};

}  // namespace velmo
