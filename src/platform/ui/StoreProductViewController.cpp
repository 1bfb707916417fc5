/*
 * Backs the store sheet's buttons. loadProduct records the item and keeps a page address only if
 * the platform store accepts it. buttons offers "open" only when such an address was kept, and
 * "done" always. pressButton opens the page if asked, dismisses the sheet and hands onFinish its
 * single call.
 */
#include "platform/ui/StoreProductViewController.h"

#include "platform/Log.h"
#include "platform/Platform.h"

namespace velmo::ui {

namespace {
constexpr const char* kOpenButton = "open";
constexpr const char* kDoneButton = "done";
}  // namespace

StoreProductViewController::StoreProductViewController() {
    title = "Store";
}

void StoreProductViewController::loadProduct(const std::string& identifier,
                                             const std::string& pageURL) {
    identifier_ = identifier;
    title = "Store: " + identifier;
    // A reload with no address, or a refused one, must not keep the previous item's page.
    pageURL_.reset();
    auto& store = platform::current().appStore();
    if (!pageURL.empty()) {
        if (store.isOpenableStoreLink(pageURL))
            pageURL_ = pageURL;
        else
            platform::log("Store page not opened (scheme not allowed): " + pageURL);
    }
    setNeedsDisplay();
    store.productSheetShown(identifier);
}

std::vector<ButtonInfo> StoreProductViewController::buttons() const {
    std::vector<ButtonInfo> offered;
    if (pageURL_)
        offered.push_back({kOpenButton, true});
    offered.push_back({kDoneButton, true});
    return offered;
}

bool StoreProductViewController::pressButton(const std::string& name) {
    if (name == kOpenButton && pageURL_) {
        platform::current().openExternalURL(*pageURL_);
    } else if (name != kDoneButton) {
        return false;
    }
    // Dismissal can drop the presenter's reference to the sheet; this keeps it alive until
    // onFinish has run.
    auto keep = weak_from_this().lock();
    if (presentingViewController())
        dismissViewController(true);
    if (auto finished = std::move(onFinish)) {
        onFinish = nullptr;
        finished();
    }
    return true;
}

}  // namespace velmo::ui
