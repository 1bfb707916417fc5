/*
 * Reads share templates and link settings from the configuration store. The other functions build
 * on textOf, which accepts strings and numbers. shortenTweet builds the message, measures it in
 * UTF-16 units and builds it once more with a cut title. facebookProperties turns the entries of
 * "Facebook" → "Links" into a JSON object keyed by each entry's prompt.
 */
#include "sharing/ShareTemplates.h"

#include "platform/Json.h"
#include "qxkernel/Utility/QXConfigManager.h"
#include "qxkernel/Utility/QXConfigSections.h"
#include "sharing/ShareText.h"

namespace velmo::sharetemplates {

std::optional<Dictionary> messagesFor(std::string_view channel, std::string_view section) {
    auto config = QXConfigManager::dictionaryForKey(channel);
    if (!config)
        return std::nullopt;
    // A section entry that is not a dictionary gives none, just as a missing one does.
    const Dictionary* entry = config->get("Messages")[section].dictionary();
    if (!entry)
        return std::nullopt;
    return *entry;
}

std::optional<std::string> templateIn(const Dictionary& entry, std::string_view key) {
    return textOf(entry, key);
}

std::string appLink() {
    auto links = QXConfigManager::dictionaryForKey(config::kLinks);
    return links ? textOr(*links, "AppUrl") : std::string();
}

std::optional<std::string> textOf(const Dictionary& dictionary, std::string_view key) {
    const Value& value = dictionary.get(key);
    if (value.isString() || value.isNumber())
        return value.stringValue();
    return std::nullopt;
}

std::string textOr(const Dictionary& dictionary, std::string_view key) {
    return textOf(dictionary, key).value_or("");
}

std::string shortenTweet(const std::function<std::string(const std::string& title)>& build,
                         const std::string& title, bool hasUrl) {
    std::string message = build(title);
    // Example: with a URL the limit is 110; a 150-unit message with a 60-unit title gives keep =
    // 110 − 3 − 150 + 60 = 17. The title is cut to 17 units and "..." added, so the message is 110
    // units long if trimming removes nothing.
    const auto limit = static_cast<long long>(hasUrl ? 110 : 130);
    const auto length = static_cast<long long>(sharetext::utf16Length(message));
    if (length <= limit)
        return message;
    // The arithmetic is signed so that a message whose non-title text alone is over the limit
    // gives a negative keep, which is then clamped to 0.
    long long keep = limit - 3 - length + static_cast<long long>(sharetext::utf16Length(title));
    if (keep < 0)
        keep = 0;
    std::string cut =
        sharetext::trimWhiteSpace(sharetext::utf16Prefix(title, static_cast<std::size_t>(keep)));
    // The second build is not measured again; with keep clamped to 0 the result can still be over
    // the limit.
    return build(cut + "...");
}

std::string facebookProperties(PropertiesForm form, const std::string& title) {
    auto facebook = QXConfigManager::dictionaryForKey(config::kFacebook);
    const Dictionary* links = facebook ? facebook->get("Links").dictionary() : nullptr;
    // A missing "Facebook" section or "Links" dictionary gives the empty object.
    if (!links)
        return "{}";
    const std::string app = appLink();
    // Written by the JSON writer, so a quote or a backslash in a value stays
    // inside its string.
    Dictionary properties;
    for (const auto& [key, value] : *links) {
        const Dictionary* entry = value.dictionary();
        // Entries that are not dictionaries, or have no download link, add nothing.
        if (!entry)
            continue;
        auto link = textOf(*entry, "DownloadLink");
        if (!link)
            continue;
        std::string href = sharetext::fill(*link, {{kAppLink, app}});
        // Only the app link has been filled, so the Facebook placeholder is still present to test;
        // Photo keeps those entries, the other forms drop them.
        if (form != PropertiesForm::Photo && href.find(kFacebookLink) != std::string::npos)
            continue;
        std::string text = textOr(*entry, "DownloadLinkText");
        if (form == PropertiesForm::SectionAndTexts)
            text = sharetext::fill(std::move(text), {{kTitle, title}});
        // The prompt is the key, and a missing prompt gives the key "".
        properties.set(textOr(*entry, "DownloadPrompt"),
                       Dictionary{{"text", Value(text)}, {"href", Value(href)}});
    }
    return json::write(Value(std::move(properties)));
}

}  // namespace velmo::sharetemplates
