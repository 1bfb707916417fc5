// The product's list rules that work on any list of rows: the feed order,
// collation and the duplicate rule.

#include <algorithm>
#include <memory>
#include <unordered_set>

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include "Classes/Database/ContentItem.h"
#include "Classes/Database/ContentItemUtilities.h"
#include "Classes/VelmoDataSource.h"

#include <unordered_map>
#include "qxkernel/Utility/QXLogger.h"

namespace velmo {

namespace {

// A slash, digits, and either a dash or trailing white space to the end.
// ICU's matcher keeps its backtracking off the call stack, so a long or
// hostile address cannot overflow it, and it does not depend on the
// process locale.
const icu::RegexPattern* storyIdPattern() {
    static const std::unique_ptr<icu::RegexPattern> pattern = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(
            icu::UnicodeString(u"\\/\\d+([-]|\\s*$)"), UREGEX_CASE_INSENSITIVE, status));
        if (U_FAILURE(status))
            compiled.reset();
        return compiled;
    }();
    return pattern.get();
}

std::optional<std::string> firstStoryIdMatch(const std::string& url) {
    const icu::RegexPattern* pattern = storyIdPattern();
    if (!pattern)
        return std::nullopt;
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(url);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(text, status));
    if (U_FAILURE(status) || !matcher || !matcher->find(status) || U_FAILURE(status))
        return std::nullopt;
    const icu::UnicodeString found = matcher->group(status);
    if (U_FAILURE(status))
        return std::nullopt;
    std::string utf8;
    found.toUTF8String(utf8);
    return utf8;
}

bool isAdRow(const std::shared_ptr<ContentItem>& item) {
    return item && item->isAd();
}

}  // namespace

std::string VelmoDataSource::duplicateKeyForSourceUrl(const std::string& url) {
    if (auto match = firstStoryIdMatch(url); match && !match->empty())
        return *match;
    if (const auto dash = url.rfind('-'); dash != std::string::npos) {
        std::string tail = url.substr(dash + 1);
        if (!tail.empty())
            return tail;
    }
    return url;
}

void VelmoDataSource::removeDuplicatesInArray(ContentItemList& items) {
    // The rule reads every row's story address: those of details not read
    // yet come in a few small queries.
    std::unordered_map<const ContentItem*, std::optional<std::string>> unread;
    if (!items.empty() && items.front())
        unread = items.front()->dao().sourceUrlsOfUnreadDetails(items);
    ContentItemUtilities::removeDuplicatesInArray(
        items, [&unread](const ContentItem& item) -> std::optional<std::string> {
            if (auto found = unread.find(&item); found != unread.end()) {
                if (found->second)
                    return duplicateKeyForSourceUrl(*found->second);
                return item.title();
            }
            if (auto detail = item.detail(); detail && detail->sourceUrl())
                return duplicateKeyForSourceUrl(*detail->sourceUrl());
            return item.title();
        });
}

ContentItemList VelmoDataSource::getContentItemsParentsOrdering(const ContentItemList& rows) {
    ContentItemList ordering;
    std::unordered_set<std::int64_t> seen;
    for (const auto& row : rows) {
        if (!row)
            continue;
        if (row->isAd()) {
            QX_LOG_ERROR(kAdsWhileCollating);
            continue;
        }
        if (seen.insert(row->parentId()).second)
            ordering.push_back(row);
    }
    return ordering;
}

std::optional<ContentItemList> VelmoDataSource::collateContentItems(
    const ContentItemList& rows, const ContentItemList& ordering) {
    if (ordering.size() < 2 || rows.empty())
        return rows;
    if (std::any_of(rows.begin(), rows.end(), isAdRow)) {
        QX_LOG_ERROR(kAdsWhileCollating);
        return std::nullopt;
    }

    ContentItemList collated = rows;
    std::size_t position = 0;
    std::size_t feed = 0;
    std::size_t misses = 0;
    while (position < collated.size()) {
        const auto& entry = ordering[feed];
        auto found = collated.end();
        if (entry) {
            found = std::find_if(collated.begin() + static_cast<std::ptrdiff_t>(position),
                                 collated.end(), [&](const std::shared_ptr<ContentItem>& row) {
                                     return row && row->parentId() == entry->parentId();
                                 });
        }
        if (found != collated.end()) {
            // Moves the row to the position; the rows between keep their order.
            std::rotate(collated.begin() + static_cast<std::ptrdiff_t>(position), found, found + 1);
            ++position;
            misses = 0;
        } else if (++misses == ordering.size()) {
            // No feed of the ordering has rows left: the rest belong to feeds
            // it does not know.
            return std::nullopt;
        }
        feed = (feed + 1) % ordering.size();
    }
    return collated;
}

}  // namespace velmo
