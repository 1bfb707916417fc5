/*
 * Opens another application, or its store page, for the page. execute reads a JSON object from the
 * store-key argument and opens its installedKey address directly when the platform says the
 * address opens outside the app. Otherwise it hands storeKey to a URL follower, which calls back
 * one of the two delegate methods. Both callbacks drop the follower and answer. The finish path
 * either presents the store product sheet for the product number in the final address or opens
 * that address. storeKey_ is kept so the failure message can name it.
 */
#include "bridge/QXBNativeUICommandLaunchAppOrViewInStore.h"

#include <regex>

#include "bridge/QXBUtilities.h"
#include "platform/Json.h"
#include "platform/Platform.h"
#include "platform/ui/StoreProductViewController.h"
#include "qxkernel/Utility/VersionCompare.h"

namespace velmo {

std::string QXBNativeUICommandLaunchAppOrViewInStore::productIdentifier(const std::string& url) {
    // Example: ".../app/name/id12345?mt=8" yields "12345", and "ID9" yields "9" because of icase.
    // An address with no "id" directly followed by digits yields an empty string.
    static const std::regex kProduct("id(\\d+)", std::regex::icase);
    std::smatch match;
    return std::regex_search(url, match, kProduct) ? match[1].str() : std::string();
}

void QXBNativeUICommandLaunchAppOrViewInStore::execute() {
    QXBAsynchronousCommand::execute();
    std::optional<std::string> text = stringArgument("iTunes");
    if (!text) {
        failureResponseWithErrorCode(qxb_error::kBadParameter, "Missing iTunes store key");
        return;
    }
    auto parsed = json::parse(*text);
    // A parse failure and valid JSON that is not an object both reach the failure below.
    const Dictionary* keys = parsed ? parsed->dictionary() : nullptr;
    if (!keys) {
        failureResponse(
            Value(Dictionary{{"message", Value("The iTunes store key is not a JSON object.")}}));
        return;
    }
    // A missing or non-string installedKey is skipped, so a bare storeKey is enough.
    const std::string* installed = (*keys)["installedKey"].string();
    auto& platform = platform::current();
    if (installed && platform.opensOutside(*installed)) {
        platform.openExternalURL(*installed);
        successResponse(Value());
        return;
    }
    const std::string* store = (*keys)["storeKey"].string();
    if (!store) {
        failureResponseWithErrorCode(
            qxb_error::kBadParameter,
            "Both store_key and installed_key missing from iTunes store key");
        return;
    }
    storeKey_ = *store;
    follower_ = QXBURLFollower::follower();
    follower_->delegate = std::dynamic_pointer_cast<QXBURLFollowerDelegate>(shared_from_this());
    follower_->followUrl(storeKey_);
}

void QXBNativeUICommandLaunchAppOrViewInStore::urlFollowerDidFinishWithUrl(QXBURLFollower&,
                                                                           const std::string& url) {
    // keep pins the command for the rest of this call, because resetting follower_ can release
    // references to it.
    auto keep = shared_from_this();
    follower_.reset();
    std::string product = productIdentifier(url);
    auto presenter = QXBUtilities::findDefaultViewController();
    // The product sheet needs all three: a system version of 6.0 or later by
    // compareVersionStrings, a product number in the final address, and a screen to present from.
    // Otherwise the code falls back to the address itself.
    if (compareVersionStrings(platform::current().device().systemVersion, "6.0") >= 0 &&
        !product.empty() && presenter) {
        auto sheet = std::make_shared<ui::StoreProductViewController>();
        sheet->loadProduct(product, url);
        auto self =
            std::static_pointer_cast<QXBNativeUICommandLaunchAppOrViewInStore>(shared_from_this());
        // The answer waits until the sheet finishes, and self keeps the command alive until then.
        sheet->onFinish = [self] { self->successResponse(Value()); };
        presenter->presentViewController(sheet, true);
        return;
    }
    // Only addresses the store allows leave the application.
    if (platform::current().appStore().isOpenableStoreLink(url))
        platform::current().openExternalURL(url);
    successResponse(Value());
}

void QXBNativeUICommandLaunchAppOrViewInStore::urlFollowerDidFailWithError(
    QXBURLFollower&, const std::string& error) {
    // keep pins the command while follower_ is reset and the failure is sent.
    auto keep = shared_from_this();
    follower_.reset();
    // An empty error text becomes a message naming the original store key.
    std::string message = error.empty() ? "Unknown error following url: " + storeKey_ : error;
    failureResponse(Value(Dictionary{{"message", Value(message)}}));
}

}  // namespace velmo
