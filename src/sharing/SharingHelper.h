#pragma once

// The words of a share: templates of the configuration store, one set per
// channel ("Email", "TextMessage", "Twitter", "Facebook", each under
// "Messages") and per share section ("Article", "Cartoon", "breakingnews",
// "PhotoSharing"), filled with a story's texts. Three families build the same
// messages: from a content item, from a section and a dictionary of texts
// ("title", "summary", "link", "twitter_screen_name"), and from a page's own
// ready-made texts. A channel without an entry for the section answers none;
// a missing value inside a template becomes the empty string.
//
// Class operations only, no state; main run loop or any thread that may read
// the configuration store.

#include <optional>
#include <string>
#include <string_view>

#include "platform/Value.h"

namespace velmo {

class ContentItem;

class SharingHelper {
  public:
    SharingHelper() = delete;

    // Tweets leave room for the link the Twitter service adds.
    static constexpr std::size_t kTweetLimitWithUrl = 110;
    static constexpr std::size_t kTweetLimitWithoutUrl = 130;

    // ---- From a content item ----
    static std::optional<std::string> emailSubjectForSection(std::string_view section,
                                                             const ContentItem& item);
    // HTML.
    static std::optional<std::string> emailBodyForSection(std::string_view section,
                                                          const ContentItem& item);
    static std::optional<std::string> textMessageForSection(std::string_view section,
                                                            const ContentItem& item);
    // Shortened to its limit (see shortenTweet).
    static std::optional<std::string> twitterMessageForSection(std::string_view section,
                                                               const ContentItem& item);
    // The story's source address; none without a detail or address.
    static std::optional<std::string> twitterUrlForSection(std::string_view section,
                                                           const ContentItem& item);
    // "name", "link", "description", "picture" and, when its template exists,
    // "message".
    static std::optional<Dictionary> facebookParamsForSection(std::string_view section,
                                                              const ContentItem& item);

    // ---- From a section and a dictionary of texts ----
    static std::optional<std::string> emailSubjectForSection(std::string_view section,
                                                             const Dictionary& texts);
    static std::optional<std::string> emailBodyForSection(std::string_view section,
                                                          const Dictionary& texts);
    static std::optional<std::string> textMessageForSection(std::string_view section,
                                                            const Dictionary& texts);
    static std::optional<std::string> twitterMessageForSection(std::string_view section,
                                                               const Dictionary& texts);
    static std::optional<std::string> twitterUrlForSection(std::string_view section,
                                                           const Dictionary& texts);
    // "name", "href", "description", "properties", in this order.
    static std::optional<Dictionary> facebookParamsForSection(std::string_view section,
                                                              const Dictionary& texts);

    // ---- From a page's ready-made texts (none without a dictionary) ----
    static std::optional<std::string> emailSubjectForDictionary(const Dictionary* page);
    static std::optional<std::string> emailBodyForDictionary(const Dictionary* page);
    static std::optional<std::string> textMessageForDictionary(const Dictionary* page);
    static std::optional<std::string> twitterMessageForDictionary(const Dictionary* page);
    static std::optional<std::string> twitterUrlForDictionary(const Dictionary* page);
    // "name", "href", "description", "properties", in this order; the first
    // missing value ends the dictionary.
    static std::optional<Dictionary> facebookParamsForDictionary(const Dictionary* page);

    // ---- Other ----
    // "name", "picture", "description", "properties"; none unless
    // "Facebook" → "Messages" → "PhotoSharing" exists.
    static std::optional<Dictionary> facebookParamsForPhotoSharing(const std::string& pictureUrl,
                                                                   const std::string& photoName,
                                                                   const std::string& groupName);
    // Whether the configuration store has the top-level section.
    static bool configurationExistsForKey(std::string_view section);
};

}  // namespace velmo
