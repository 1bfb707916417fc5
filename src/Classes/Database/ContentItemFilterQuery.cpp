// The filter query of the lists: children of an item restricted to tags, or
// a free-text search, with ordering, grouping and a row window.
//
// Tags and search words come from outside (a page can send them), so they
// are bound as LIKE patterns ("%|tag|%", "%word%"), never pasted into the
// statement; the matching is the same as pasting them would give. Ordering
// and grouping texts are pasted, so they are checked here: only columns of
// content_items, ordering terms optionally followed by "asc" or "desc".

#include <cstdint>

#include "Classes/Database/ContentItem.h"
#include "Classes/Database/ContentItemDAO.h"
#include "Classes/Database/ContentItemValues.h"
#include "Classes/Database/ContentSearchIndex.h"
#include "Classes/Database/WritableDatabaseManager.h"
#include "platform/AsciiText.h"
#include "qxkernel/Database/QXDatabaseManager.h"
#include "qxkernel/Database/SQLConnection.h"
#include "qxkernel/Utility/QXFormat.h"
#include "qxkernel/Utility/QXLogger.h"

namespace velmo {

namespace {

constexpr std::string_view kSearchCondition =
    " AND (ci.title LIKE ? OR ci.subtitle LIKE ? OR cid.excerpt LIKE ? OR cid.html_fragment "
    "LIKE ? OR cid.image_caption LIKE ?)";
constexpr int kSearchColumns = 5;

bool isAsciiSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Splits at ASCII white space; empty pieces are dropped.
std::vector<std::string_view> asciiWords(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isAsciiSpace(text[i]))
            ++i;
        std::size_t start = i;
        while (i < text.size() && !isAsciiSpace(text[i]))
            ++i;
        if (i > start)
            words.push_back(text.substr(start, i - start));
    }
    return words;
}

// The length of the white-space character (blanks, tabs, line ends, and the
// Unicode spaces and line separators) that starts at i, 0 when none does.
std::size_t whiteSpaceAt(std::string_view text, std::size_t i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    if (isAsciiSpace(text[i]))
        return 1;
    if (byte(i) == 0xC2 && i + 1 < text.size() && (byte(i + 1) == 0x85 || byte(i + 1) == 0xA0))
        return 2;  // U+0085, U+00A0
    if (i + 2 >= text.size())
        return 0;
    const std::uint32_t c = (byte(i) << 16) | (byte(i + 1) << 8) | byte(i + 2);
    const bool space = c == 0xE19A80                        // U+1680
                       || (c >= 0xE28080 && c <= 0xE2808A)  // U+2000..U+200A
                       || c == 0xE280A8 || c == 0xE280A9    // U+2028, U+2029
                       || c == 0xE280AF || c == 0xE2819F    // U+202F, U+205F
                       || c == 0xE38080;                    // U+3000
    return space ? 3 : 0;
}

// The search term's words: split at every white-space character, empty
// pieces skipped.
std::vector<std::string> searchWords(std::string_view term) {
    std::vector<std::string> words;
    std::string current;
    for (std::size_t i = 0; i < term.size();) {
        if (std::size_t space = whiteSpaceAt(term, i)) {
            if (!current.empty())
                words.push_back(std::move(current));
            current.clear();
            i += space;
        } else {
            current += term[i++];
        }
    }
    if (!current.empty())
        words.push_back(std::move(current));
    return words;
}

std::optional<std::string> itemColumn(std::string_view name) {
    return content_values::knownColumn(name, ContentItem::databaseFieldNames());
}

std::vector<std::string_view> commaTerms(std::string_view text) {
    std::vector<std::string_view> terms;
    std::size_t start = 0;
    while (true) {
        std::size_t comma = text.find(',', start);
        terms.push_back(
            text.substr(start, comma == std::string_view::npos ? comma : comma - start));
        if (comma == std::string_view::npos)
            return terms;
        start = comma + 1;
    }
}

// "col [asc|desc], ..." rewritten from its checked pieces; none when a term
// is anything else.
std::optional<std::string> checkedOrdering(std::string_view text) {
    std::string out;
    for (auto term : commaTerms(text)) {
        auto words = asciiWords(term);
        if (words.empty() || words.size() > 2)
            return std::nullopt;
        auto column = itemColumn(words[0]);
        if (!column)
            return std::nullopt;
        if (!out.empty())
            out += ", ";
        out += *column;
        if (words.size() == 2) {
            std::string direction = asciiLowercase(words[1]);
            if (direction != "asc" && direction != "desc")
                return std::nullopt;
            out += ' ' + direction;
        }
    }
    return out;
}

// "col, ..." of content_items columns; in the search join every column is
// named with its table, since "id" is in both.
std::optional<std::string> checkedGrouping(std::string_view text, bool searchJoin) {
    std::string out;
    for (auto term : commaTerms(text)) {
        auto words = asciiWords(term);
        if (words.size() != 1)
            return std::nullopt;
        auto column = itemColumn(words[0]);
        if (!column)
            return std::nullopt;
        if (!out.empty())
            out += ", ";
        out += searchJoin ? "ci." + *column : *column;
    }
    return out;
}

void appendTagConditions(ContentItemStatement& statement, const std::vector<std::string>& tags,
                         std::string_view comparison) {
    bool first = true;
    for (const auto& tag : tags) {
        statement.sql += first ? " tags " : " AND tags ";
        statement.sql += comparison;
        statement.sql += " ?";
        statement.arguments.emplace_back("%|" + tag + "|%");
        first = false;
    }
}

}  // namespace

ContentItemStatement ContentItemDAO::filterStatementForParams(const ContentItemFilter& params,
                                                              bool withSearchIndex) {
    ContentItemStatement statement;
    const auto& parent = params.parentContentItem;
    const bool search = params.searchTerm.has_value();

    if (search) {
        statement.sql = velmo::format(
            "SELECT * FROM content_items ci LEFT OUTER JOIN content_item_details cid ON "
            "ci.detail_fk = cid.id WHERE parent_fk = %d",
            parent ? parent->pk() : 0);
        const std::vector<std::string> words = searchWords(*params.searchTerm);
        for (const auto& word : words) {
            statement.sql += kSearchCondition;
            const std::string pattern = "%" + word + "%";
            for (int i = 0; i < kSearchColumns; ++i)
                statement.arguments.emplace_back(pattern);
        }
        // The index only narrows the rows the LIKE conditions check.
        if (withSearchIndex) {
            if (std::string match = content_search::matchExpression(words); !match.empty()) {
                statement.sql += content_search::kCandidateCondition;
                statement.arguments.emplace_back(std::move(match));
            }
        }
    } else {
        const bool included = !params.includedTags.empty();
        statement.sql = "SELECT * FROM content_items WHERE";
        if (parent) {
            statement.sql +=
                included ? velmo::format(" parent_fk = %d", parent->pk())
                         : velmo::format(" parent_fk = %d AND tags IS NOT NULL", parent->pk());
        } else if (!included) {
            statement.sql += " tags IS NOT NULL";
        }
        if (included && parent)
            statement.sql += " AND";
        appendTagConditions(statement, params.includedTags, "LIKE");
        if (!params.excludedTags.empty()) {
            statement.sql += " AND";
            appendTagConditions(statement, params.excludedTags, "NOT LIKE");
        }
    }

    std::string ordering = sqlOrderForSortMethod(parent ? parent->sortMethod() : 2);
    if (params.orderByField && !params.orderByField->empty()) {
        const std::string asked = replaceAll(*params.orderByField, "time", "pub_date");
        if (auto checked = checkedOrdering(asked)) {
            ordering = *checked;
        } else {
            QX_LOG_WARNING("Ordering is not columns of content_items, the default order is used: " +
                           asked);
        }
    }
    if (params.groupByField && !params.groupByField->empty()) {
        if (auto checked = checkedGrouping(*params.groupByField, search)) {
            statement.sql += velmo::format(" GROUP BY %@", *checked);
        } else {
            QX_LOG_WARNING("Grouping is not columns of content_items and is left out: " +
                           *params.groupByField);
        }
    }
    statement.sql += velmo::format(" ORDER BY %@", ordering);
    if (params.rowLimit > 0) {
        if (params.beginningRowOffset && *params.beginningRowOffset >= 0) {
            statement.sql +=
                velmo::format(" LIMIT %d,%d", *params.beginningRowOffset, params.rowLimit);
        } else {
            statement.sql += velmo::format(" LIMIT %d", params.rowLimit);
        }
    }
    return statement;
}

ContentItemList ContentItemDAO::contentItemsWithParams(const ContentItemFilter& params) const {
    auto db = database();
    if (!db)
        return {};
    bool withSearchIndex = false;
    if (params.searchTerm) {
        withSearchIndex = content_search::isCurrent(*db);
        // A missing or stale index (the content was replaced) is built on
        // the writer's worker; LIKE alone gives the same rows meanwhile.
        if (!withSearchIndex) {
            if (auto writable = std::dynamic_pointer_cast<WritableDatabaseManager>(db))
                writable->requestSearchIndex();
        }
    }
    const ContentItemStatement statement = filterStatementForParams(params, withSearchIndex);
    auto results = db->executeQuery(statement.sql, statement.arguments);
    if (!results)
        return {};
    ContentItemList items = itemsFromRows(*results, db, nullptr);
    const bool failed = results->failed();
    results->close();
    return failed ? ContentItemList{} : items;
}

}  // namespace velmo
