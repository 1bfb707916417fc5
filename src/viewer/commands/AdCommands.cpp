/*
 * Implements the page's ad commands. getAdConfig builds the ad settings for a zone, and openAdLink
 * passes an address to a new click handler.
 */
#include "viewer/commands/AdCommands.h"

#include "Classes/Database/ContentItem.h"
#include "ads/QenvoAdConfigurationManager.h"
#include "ads/QenvoAdManager.h"
#include "ads/QenvoUtility.h"
#include "bridge/QXBAdClickHandler.h"
#include "viewer/MWViewController.h"

namespace velmo {

// Example: "GalleryAd" becomes "gallery", while an unknown "sidebar" is used as the zone
// unchanged.
std::string AdCommandGetAdConfig::zoneForAdType(const std::string& adType) {
    if (adType == "LoadingAd")
        return "loading";
    if (adType == "HomeScreenAd")
        return "homescreen";
    if (adType == "BannerAd")
        return "article_standard";
    if (adType == "ExpandableAd")
        return "article_premium";
    if (adType == "GalleryAd")
        return "gallery";
    return adType;
}

void AdCommandGetAdConfig::internalExecute(const Dictionary& arguments) {
    const std::string* adType = arguments.get("adType").string();
    // A request without "adType" fails with a null value.
    if (!adType) {
        failureResponse(Value());
        return;
    }
    auto screen = viewer();
    std::optional<std::string> area;
    // An explicit "adArea" argument takes priority over the screen's own ad area.
    if (const std::string* given = arguments.get("adArea").string())
        area = *given;
    else if (screen)
        area = screen->adArea();

    auto& manager = QenvoAdManager::instance();
    // When ads are unavailable, the answer is success with null, not failure.
    if (!manager.adsAvailable()) {
        successResponse(Value());
        return;
    }
    std::string zone = zoneForAdType(*adType);
    // Without an area, the zone is looked up with an empty area name.
    auto config = QenvoAdConfigurationManager::configForZone(zone, area.value_or(""));
    Dictionary settings = config ? config->configDictionary() : Dictionary{};
    Dictionary common;
    if (area && !area->empty())
        common.set("section", *area);
    // The common parameters overwrite any zone setting with the same key; keywords and the zero
    // location are applied afterwards and win over both.
    for (const auto& [key, value] : QenvoUtility::adParametersWithOverrides(common))
        settings.set(key, value);
    if (screen && screen->contentItem()) {
        if (auto keywords = screen->contentItem()->adKeywordsAsString();
            keywords && !keywords->empty())
            settings.set("keywords", *keywords);
    }
    if (!manager.useLocation()) {
        settings.set("latitude", Value(0));
        settings.set("longitude", Value(0));
    }
    successResponse(Value(settings), QXBURLEncoding::Encoded);
}

void AdCommandOpenAdLink::internalExecute(const Dictionary& arguments) {
    const std::string* url = arguments.get("url").string();
    // An empty or missing url is dropped without any response to the page.
    if (!url || url->empty())
        return;
    // The handler keeps itself alive while it follows the address.
    QXBAdClickHandler::create()->handleUrl(*url, webView().get());
}

}  // namespace velmo
