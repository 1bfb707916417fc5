/*
 * Classifies tapped story-page links: isPageActionLink is a quick substring test on the query, and
 * pageActionOfLink reads the "zzext" parameter's value and maps it to a PageAction.
 */
#include "viewer/PageActionLink.h"

#include "qxkernel/Utility/QXUtility.h"

namespace velmo {

namespace {

constexpr std::string_view kMarker = "zzext";

// The query: after the first "?", before any "#".
std::string_view queryOf(std::string_view url) {
    // Example: "p.html?a=1&zzext=save#top" gives the query "a=1&zzext=save"; a link without "?"
    // has an empty query.
    std::size_t question = url.find('?');
    if (question == std::string_view::npos)
        return {};
    std::string_view query = url.substr(question + 1);
    return query.substr(0, query.find('#'));
}

}  // namespace

bool isPageActionLink(std::string_view url) {
    // Matches "zzext" anywhere in the query, as a key or inside a value.
    return queryOf(url).find(kMarker) != std::string_view::npos;
}

PageAction pageActionOfLink(std::string_view url) {
    auto params = QXUtility::paramsForURL(url);
    if (!params)
        return PageAction::None;
    // A missing "zzext" or a non-string value both end as None.
    const std::string* action = params->get(kMarker).string();
    if (!action)
        return PageAction::None;
    if (*action == "share")
        return PageAction::Share;
    if (*action == "save")
        return PageAction::Save;
    if (*action == "increase_font" || *action == "decrease_font")
        return PageAction::FontChanged;
    return PageAction::None;
}

}  // namespace velmo
