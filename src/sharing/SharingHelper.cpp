// The item form and the section-and-texts form of the share templates.

#include "sharing/SharingHelper.h"

#include "Classes/Database/ContentItem.h"
#include "platform/Json.h"
#include "qxkernel/Utility/QXConfigManager.h"
#include "sharing/ShareTemplates.h"
#include "sharing/ShareText.h"

namespace velmo {

using namespace sharetemplates;

namespace {

// The texts of an item the templates use; "" for what it lacks.
struct ItemTexts {
    std::string title;
    std::string summary;
    std::string link;
    std::string tweeter;
    std::optional<std::string> sourceUrl;
};

ItemTexts textsOf(const ContentItem& item) {
    ItemTexts texts;
    // A missing title becomes "".
    texts.title = item.title().value_or("");
    // Summary and link come only from the detail; without it both stay "" and sourceUrl stays
    // none.
    if (auto detail = item.detail()) {
        texts.summary = detail->excerpt().value_or("");
        texts.sourceUrl = detail->sourceUrl();
        texts.link = texts.sourceUrl.value_or("");
    }
    if (item.extraData()) {
        // The extra data is JSON text; if it does not parse to a dictionary, the tweeter stays "".
        if (auto extra = json::parse(*item.extraData()); extra && extra->isDictionary())
            texts.tweeter = textOr(*extra->dictionary(), "twitter_screen_name");
    }
    return texts;
}

// The channel's template for the section filled with the replacements;
// none without an entry or without the template.
std::optional<std::string> filled(std::string_view channel, std::string_view section,
                                  std::string_view key,
                                  const sharetext::Replacements& replacements) {
    // None when the channel has no entry for the section or the entry lacks the key; otherwise the
    // replacements are applied in the order given.
    auto entry = messagesFor(channel, section);
    if (!entry)
        return std::nullopt;
    auto text = templateIn(*entry, key);
    if (!text)
        return std::nullopt;
    return sharetext::fill(std::move(*text), replacements);
}

}  // namespace

// ---- From a content item ----

std::optional<std::string> SharingHelper::emailSubjectForSection(std::string_view section,
                                                                 const ContentItem& item) {
    auto texts = textsOf(item);
    // Only title and tweeter are filled in a subject; any other placeholder stays as written.
    return filled("Email", section, "Subject", {{kTitle, texts.title}, {kTweeter, texts.tweeter}});
}

std::optional<std::string> SharingHelper::emailBodyForSection(std::string_view section,
                                                              const ContentItem& item) {
    auto texts = textsOf(item);
    // The app link is read from the configuration on each call.
    return filled("Email", section, "Body",
                  {{kTitle, texts.title},
                   {kSummary, texts.summary},
                   {kLink, texts.link},
                   {kAppLink, appLink()},
                   {kTweeter, texts.tweeter}});
}

std::optional<std::string> SharingHelper::textMessageForSection(std::string_view section,
                                                                const ContentItem& item) {
    auto texts = textsOf(item);
    return filled("TextMessage", section, "Message",
                  {{kTitle, texts.title},
                   {kSummary, texts.summary},
                   {kLink, texts.link},
                   {kTweeter, texts.tweeter}});
}

std::optional<std::string> SharingHelper::twitterMessageForSection(std::string_view section,
                                                                   const ContentItem& item) {
    // The template is checked before the item's texts are gathered, so a missing template returns
    // none without reading the item.
    auto entry = messagesFor("Twitter", section);
    auto message = entry ? templateIn(*entry, "Message") : std::nullopt;
    if (!message)
        return std::nullopt;
    auto texts = textsOf(item);
    // The lambda captures by reference, which holds because shortenTweet calls it before
    // returning.
    auto build = [&](const std::string& title) {
        return sharetext::fill(
            *message, {{kTitle, title}, {kSummary, texts.summary}, {kTweeter, texts.tweeter}});
    };
    // The message template gets no link placeholder; a source URL on the item lowers the limit to
    // 110.
    return shortenTweet(build, texts.title, twitterUrlForSection(section, item).has_value());
}

std::optional<std::string> SharingHelper::twitterUrlForSection(std::string_view,
                                                               const ContentItem& item) {
    auto detail = item.detail();
    // The section is ignored; the URL is the item's source URL, if any.
    return detail ? detail->sourceUrl() : std::nullopt;
}

std::optional<Dictionary> SharingHelper::facebookParamsForSection(std::string_view section,
                                                                  const ContentItem& item) {
    // The item form gives none without a Facebook entry, but missing format keys only make their
    // fields "".
    auto entry = messagesFor("Facebook", section);
    if (!entry)
        return std::nullopt;
    auto texts = textsOf(item);
    Dictionary params;
    params.set("name", Value(sharetext::fill(templateIn(*entry, "NameFormat").value_or(""),
                                             {{kTitle, texts.title}, {kTweeter, texts.tweeter}})));
    params.set("link", Value(texts.link));
    params.set("description",
               Value(sharetext::fill(
                   templateIn(*entry, "DescriptionFormat").value_or(""),
                   {{kTitle, texts.title}, {kSummary, texts.summary}, {kTweeter, texts.tweeter}})));
    // An item without an icon gets an empty picture.
    params.set("picture", Value(item.iconUrl().value_or("")));
    // "message" is present only when the entry has that template.
    if (auto message = templateIn(*entry, "PrepopulatedPostMessageFormat"))
        params.set("message", Value(sharetext::fill(*message, {{kTitle, texts.title}})));
    return params;
}

// ---- From a section and a dictionary of texts ----

std::optional<std::string> SharingHelper::emailSubjectForSection(std::string_view section,
                                                                 const Dictionary& texts) {
    // The dictionary form fills only the title in a subject.
    return filled("Email", section, "Subject", {{kTitle, textOr(texts, "title")}});
}

std::optional<std::string> SharingHelper::emailBodyForSection(std::string_view section,
                                                              const Dictionary& texts) {
    // The summary goes into the article-summary placeholder, and no tweeter is given, so
    // "__SUMMARY__" or "__TWEETER__" in this template stay as written.
    return filled("Email", section, "Body",
                  {{kTitle, textOr(texts, "title")},
                   {kArticleSummary, textOr(texts, "summary")},
                   {kLink, textOr(texts, "link")},
                   {kAppLink, appLink()}});
}

std::optional<std::string> SharingHelper::textMessageForSection(std::string_view section,
                                                                const Dictionary& texts) {
    // A text message here has no summary.
    return filled("TextMessage", section, "Message",
                  {{kTitle, textOr(texts, "title")},
                   {kLink, textOr(texts, "link")},
                   {kTweeter, textOr(texts, "twitter_screen_name")}});
}

std::optional<std::string> SharingHelper::twitterMessageForSection(std::string_view section,
                                                                   const Dictionary& texts) {
    auto entry = messagesFor("Twitter", section);
    auto message = entry ? templateIn(*entry, "Message") : std::nullopt;
    if (!message)
        return std::nullopt;
    const std::string app = appLink();
    // Unlike the item form, the tweet gets the app link and no summary or tweeter.
    auto build = [&](const std::string& title) {
        return sharetext::fill(*message, {{kTitle, title}, {kAppLink, app}});
    };
    // A "link" that is present counts as a URL even when it is "", so the limit is then 110.
    return shortenTweet(build, textOr(texts, "title"),
                        twitterUrlForSection(section, texts).has_value());
}

std::optional<std::string> SharingHelper::twitterUrlForSection(std::string_view,
                                                               const Dictionary& texts) {
    // A numeric "link" is also returned, as text.
    return textOf(texts, "link");
}

std::optional<Dictionary> SharingHelper::facebookParamsForSection(std::string_view section,
                                                                  const Dictionary& texts) {
    // Unlike the item form, a missing entry does not give none; name and description become "", so
    // a dictionary is returned in every case.
    auto entry = messagesFor("Facebook", section).value_or(Dictionary{});
    const std::string title = textOr(texts, "title");
    Dictionary params;
    params.set("name", Value(sharetext::fill(templateIn(entry, "NameFormat").value_or(""),
                                             {{kTitle, title}})));
    // The link as a JSON string, quotes included, as the post expects it.
    params.set("href", Value(json::write(Value(textOr(texts, "link")))));
    params.set("description",
               Value(sharetext::fill(templateIn(entry, "DescriptionFormat").value_or(""),
                                     {{kArticleSummary, textOr(texts, "summary")}})));
    // The title also fills the link texts of the properties object.
    params.set("properties", Value(facebookProperties(PropertiesForm::SectionAndTexts, title)));
    return params;
}

bool SharingHelper::configurationExistsForKey(std::string_view section) {
    // This checks only whether the section exists, not whether any template is in it.
    return QXConfigManager::containsKey(section);
}

}  // namespace velmo
