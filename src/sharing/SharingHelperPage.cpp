// The page form of the share templates (a page's own ready-made texts) and
// the photo post.

#include "sharing/ShareTemplates.h"
#include "sharing/ShareText.h"
#include "sharing/SharingHelper.h"

namespace velmo {

using namespace sharetemplates;

namespace {

// The page's text under the key with every "@SHORTENED_URL@" replaced.
std::optional<std::string> withShortUrl(const Dictionary* page, std::string_view key,
                                        const std::string& replacement) {
    // Both a null page and a missing text answer none, so every page-form message built through
    // here is none without a page.
    if (!page)
        return std::nullopt;
    auto text = textOf(*page, key);
    if (!text)
        return std::nullopt;
    // The placeholder becomes the page's "url" text for mail and text messages, and the empty
    // string for tweets.
    return sharetext::fill(std::move(*text), {{kShortenedUrl, replacement}});
}

}  // namespace

std::optional<std::string> SharingHelper::emailSubjectForDictionary(const Dictionary* page) {
    return page ? textOf(*page, "email_subject") : std::nullopt;
}

std::optional<std::string> SharingHelper::emailBodyForDictionary(const Dictionary* page) {
    // The page is checked here before its "url" text is read, because this argument is evaluated
    // before withShortUrl's own null check runs.
    return withShortUrl(page, "email_message", page ? textOr(*page, "url") : "");
}

std::optional<std::string> SharingHelper::textMessageForDictionary(const Dictionary* page) {
    return withShortUrl(page, "text_message", page ? textOr(*page, "url") : "");
}

std::optional<std::string> SharingHelper::twitterMessageForDictionary(const Dictionary* page) {
    // The Twitter service adds the link itself.
    return withShortUrl(page, "twitter_message", "");
}

std::optional<std::string> SharingHelper::twitterUrlForDictionary(const Dictionary* page) {
    // A link is offered only alongside a tweet text, so a page without "twitter_message" yields
    // neither a message nor a link.
    if (!page || !textOf(*page, "twitter_message"))
        return std::nullopt;
    return textOf(*page, "url");
}

std::optional<Dictionary> SharingHelper::facebookParamsForDictionary(const Dictionary* page) {
    if (!page)
        return std::nullopt;
    Dictionary params;
    auto name = textOf(*page, "facebook_name");
    // Without a name the answer is an empty dictionary, not none; none is kept for a null page.
    if (!name)
        return params;
    params.set("name", Value(*name));
    params.set("href", Value(textOr(*page, "url")));
    auto description = textOf(*page, "facebook_message");
    // A page with a name but no "facebook_message" gives only "name" and "href".
    if (!description)
        return params;
    params.set("description", Value(*description));
    params.set("properties", Value(facebookProperties(PropertiesForm::Page)));
    return params;
}

std::optional<Dictionary> SharingHelper::facebookParamsForPhotoSharing(
    const std::string& pictureUrl, const std::string& photoName, const std::string& groupName) {
    auto entry = messagesFor("Facebook", "PhotoSharing");
    // Without the photo entry in Facebook's messages the answer is none.
    if (!entry)
        return std::nullopt;
    const sharetext::Replacements replacements{{kGroup, groupName}, {kPhotoName, photoName}};
    Dictionary params;
    // A missing format fills as the empty string, so "name" and "description" are always present
    // once the entry exists.
    params.set("name",
               Value(sharetext::fill(templateIn(*entry, "NameFormat").value_or(""), replacements)));
    params.set("picture", Value(pictureUrl));
    params.set(
        "description",
        Value(sharetext::fill(templateIn(*entry, "DescriptionFormat").value_or(""), replacements)));
    params.set("properties", Value(facebookProperties(PropertiesForm::Photo)));
    return params;
}

}  // namespace velmo
