#pragma once

// The builder of share texts the menus use. A product may put a builder of
// its own in place of the plain one: it registers it under a name and names
// it in "Sharing" → "Helper" of the configuration. Each operation answers
// what SharingHelper's operation of the same name answers unless a
// subclass changes it.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Value.h"
#include "sharing/SharingHelper.h"

namespace velmo {

class SharingTemplateBuilder {
  public:
    virtual ~SharingTemplateBuilder() = default;

    // The builder named by "Sharing" → "Helper"; the plain one ("SharingHelper")
    // when the key is absent or names no registered builder (logged).
    static std::shared_ptr<const SharingTemplateBuilder> getAppSpecificSharingHelper();
    // Makes a builder known by name (a later registration replaces it).
    static void registerBuilder(const std::string& name,
                                std::shared_ptr<const SharingTemplateBuilder> builder);
    static constexpr const char* kDefaultName = "SharingHelper";

    // From a content item.
    virtual std::optional<std::string> emailSubject(std::string_view section,
                                                    const ContentItem& item) const {
        return SharingHelper::emailSubjectForSection(section, item);
    }
    virtual std::optional<std::string> emailBody(std::string_view section,
                                                 const ContentItem& item) const {
        return SharingHelper::emailBodyForSection(section, item);
    }
    virtual std::optional<std::string> textMessage(std::string_view section,
                                                   const ContentItem& item) const {
        return SharingHelper::textMessageForSection(section, item);
    }
    virtual std::optional<std::string> twitterMessage(std::string_view section,
                                                      const ContentItem& item) const {
        return SharingHelper::twitterMessageForSection(section, item);
    }
    virtual std::optional<std::string> twitterUrl(std::string_view section,
                                                  const ContentItem& item) const {
        return SharingHelper::twitterUrlForSection(section, item);
    }
    virtual std::optional<Dictionary> facebookParams(std::string_view section,
                                                     const ContentItem& item) const {
        return SharingHelper::facebookParamsForSection(section, item);
    }

    // From a section and a dictionary of texts.
    virtual std::optional<std::string> emailSubject(std::string_view section,
                                                    const Dictionary& texts) const {
        return SharingHelper::emailSubjectForSection(section, texts);
    }
    virtual std::optional<std::string> emailBody(std::string_view section,
                                                 const Dictionary& texts) const {
        return SharingHelper::emailBodyForSection(section, texts);
    }
    virtual std::optional<std::string> textMessage(std::string_view section,
                                                   const Dictionary& texts) const {
        return SharingHelper::textMessageForSection(section, texts);
    }
    virtual std::optional<std::string> twitterMessage(std::string_view section,
                                                      const Dictionary& texts) const {
        return SharingHelper::twitterMessageForSection(section, texts);
    }
    virtual std::optional<std::string> twitterUrl(std::string_view section,
                                                  const Dictionary& texts) const {
        return SharingHelper::twitterUrlForSection(section, texts);
    }
    virtual std::optional<Dictionary> facebookParams(std::string_view section,
                                                     const Dictionary& texts) const {
        return SharingHelper::facebookParamsForSection(section, texts);
    }

    // From a page's ready-made texts.
    virtual std::optional<std::string> emailSubject(const Dictionary* page) const {
        return SharingHelper::emailSubjectForDictionary(page);
    }
    virtual std::optional<std::string> emailBody(const Dictionary* page) const {
        return SharingHelper::emailBodyForDictionary(page);
    }
    virtual std::optional<std::string> textMessage(const Dictionary* page) const {
        return SharingHelper::textMessageForDictionary(page);
    }
    virtual std::optional<std::string> twitterMessage(const Dictionary* page) const {
        return SharingHelper::twitterMessageForDictionary(page);
    }
    virtual std::optional<std::string> twitterUrl(const Dictionary* page) const {
        return SharingHelper::twitterUrlForDictionary(page);
    }
    virtual std::optional<Dictionary> facebookParams(const Dictionary* page) const {
        return SharingHelper::facebookParamsForDictionary(page);
    }

    virtual std::optional<Dictionary> facebookParamsForPhotoSharing(
        const std::string& pictureUrl, const std::string& photoName,
        const std::string& groupName) const {
        return SharingHelper::facebookParamsForPhotoSharing(pictureUrl, photoName, groupName);
    }
};

}  // namespace velmo
