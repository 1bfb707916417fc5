#pragma once

// The check a downloaded configuration database passes before it may become
// the working copy. A downloaded file is outside input: whatever it holds
// must not be able to hold the reader (an endless view, a trigger that
// deletes rows when the reader writes) or leave it without content (no
// root item, no sections). The check only reads the file, with its triggers
// and views switched off and every step of a statement bounded, and answers
// why the file is refused, or none when it may be used.
//
// Any thread; the file is opened by a connection of the check's own, which
// is closed before the answer.

#include <optional>
#include <string>

namespace velmo {

// How long one step of a statement on a downloaded file may run (the check's
// own statements and every statement of a configuration database manager).
inline constexpr double kDownloadedDatabaseStepSeconds = 10;

// None when the file at the path is a usable configuration database:
//   - its schema holds only the tables content_items, content_item_details,
//     schema_version and blobs (SQLite's own sqlite_* tables aside), each a
//     plain table, with indexes on those tables and nothing else: no view,
//     no trigger, no virtual table, no generated column;
//   - content_items, content_item_details and schema_version are there with
//     the columns the content import reads;
//   - content_items has a root item (no parent) with at least one section.
// Otherwise the reason, as one line of text.
std::optional<std::string> checkDownloadedDatabase(const std::string& path);

}  // namespace velmo
