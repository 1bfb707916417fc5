/*
 * Implements the story screen on top of MWViewController. The bar buttons and pressButton lead to
 * share, save and font actions, each gated by the public enable flags. viewUpdated turns the
 * page's font report into the two private flags that buttons() and the font handlers read. adArea
 * and metricString prefer overriddenAdAreaName over the content item's key, and
 * additionalUrlParameters adds a title and date only for the breaking-news template item.
 */
#include "viewer/VelmoMarrowcapViewer.h"

#include "Classes/Database/ContentItem.h"
#include "Classes/Database/ContentItemDetail.h"
#include "platform/ui/NavigationController.h"
#include "viewer/ContentItemAncestry.h"

namespace velmo {

namespace {

// A present but empty key counts as no key.
bool hasKey(const ContentItem& item) {
    return item.appUniqueKey() && !item.appUniqueKey()->empty();
}

}  // namespace

VelmoMarrowcapViewer::VelmoMarrowcapViewer() {
    paginationControlVisible = false;
}

// --- Bar buttons ---------------------------------------------------------------

void VelmoMarrowcapViewer::shareButtonPressed() {
    if (!sharingEnabled)
        return;
    // Subclasses can turn the share metric off while sharing itself stays available.
    if (recordsShareMetric())
        recordContentView(metricString() + "/share");
    shareAction(nullptr);
}

void VelmoMarrowcapViewer::saveButtonPressed() {
    if (savingEnabled)
        saveAction(nullptr);
}

void VelmoMarrowcapViewer::largerFontButtonPressed() {
    // Both the public switch and the report-derived flag must hold, so a press at the size limit
    // never reaches the page.
    if (fontSizeChangingEnabled && largerFontEnabled_)
        evaluateInPage("Api.fireNativeButton(\"Larger\");");
}

void VelmoMarrowcapViewer::smallerFontButtonPressed() {
    if (fontSizeChangingEnabled && smallerFontEnabled_)
        evaluateInPage("Api.fireNativeButton(\"Smaller\");");
}

void VelmoMarrowcapViewer::backButtonClick() {
    auto navigation = navigationController();
    // Pops only when this screen is on top; if another screen covers it, nothing happens.
    if (navigation && navigation->topViewController().get() == this)
        navigation->popViewController(true);
}

std::vector<ui::ButtonInfo> VelmoMarrowcapViewer::buttons() const {
    // The base buttons come first, and the font pair is added or left out together.
    std::vector<ui::ButtonInfo> all = MWViewController::buttons();
    if (sharingEnabled)
        all.push_back({"share", true});
    if (savingEnabled)
        all.push_back({"save", true});
    if (fontSizeChangingEnabled) {
        all.push_back({"smaller", smallerFontEnabled_});
        all.push_back({"larger", largerFontEnabled_});
    }
    return all;
}

bool VelmoMarrowcapViewer::pressButton(const std::string& name) {
    // Each name repeats the gate of its handler; a hidden or disabled name falls through to the
    // base class.
    if (name == "share" && sharingEnabled) {
        shareButtonPressed();
        return true;
    }
    if (name == "save" && savingEnabled) {
        saveButtonPressed();
        return true;
    }
    if (name == "larger" && fontSizeChangingEnabled && largerFontEnabled_) {
        largerFontButtonPressed();
        return true;
    }
    if (name == "smaller" && fontSizeChangingEnabled && smallerFontEnabled_) {
        smallerFontButtonPressed();
        return true;
    }
    return MWViewController::pressButton(name);
}

// --- The page's report -------------------------------------------------------------

void VelmoMarrowcapViewer::viewUpdated(const Dictionary& report) {
    MWViewController::viewUpdated(report);
    // Missing or empty values read as 0.
    const auto fontMax = report.get("fontMax").intValue();
    const auto fontMin = report.get("fontMin").intValue();
    const auto fontSize = report.get("fontSize").intValue();
    // Example: with fontMin 10, fontSize 16 and fontMax 16, only "smaller" is enabled; with an
    // empty report all three are 0 and both are disabled.
    const bool larger = fontSize < fontMax;
    const bool smaller = fontMin < fontSize;
    // Redraws only when a flag actually changed.
    if (larger == largerFontEnabled_ && smaller == smallerFontEnabled_)
        return;
    largerFontEnabled_ = larger;
    smallerFontEnabled_ = smaller;
    setNeedsDisplay();
}

// --- Ad area, metric, page parameters ----------------------------------------------------

std::optional<std::string> VelmoMarrowcapViewer::adArea() const {
    // An overridden name wins even when the item has keys.
    if (overriddenAdAreaName)
        return overriddenAdAreaName;
    const auto chain = ancestryOf(contentItem());
    // Walks the ancestry from its last element backward and returns the first non-empty key; if no
    // item has one, the result is nullopt.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (hasKey(**it))
            return (*it)->appUniqueKey();
    }
    return std::nullopt;
}

std::string VelmoMarrowcapViewer::metricString() const {
    if (overriddenAdAreaName)
        return *overriddenAdAreaName + "/detail";
    // Without an override, the item's own key is used; with no item or key, the base metric is
    // used.
    if (contentItem() && hasKey(*contentItem()))
        return *contentItem()->appUniqueKey();
    return MWViewController::metricString();
}

Dictionary VelmoMarrowcapViewer::additionalUrlParameters() const {
    const auto& item = contentItem();
    // Every other item gets no extra parameters.
    if (!item || item->appUniqueKey() != std::optional<std::string>(kBreakingNewsTemplateKey))
        return {};
    // The template's detail carries no time of its own in the content
    // database; the item's publication time stands in for it.
    std::int64_t time = 0;
    if (auto detail = item->detail())
        time = detail->time();
    // Example: a detail time of 0, or no detail at all, falls back to the item's pubDate.
    if (time == 0)
        time = item->pubDate();
    return Dictionary{
        {"title", Value(item->title().value_or(""))},
        {"date", Value(ContentItemDetail::timeAsFormattedDate(time))},
    };
}

std::shared_ptr<MWViewController> VelmoMarrowcapViewer::newViewControllerForContentItem(
    const std::shared_ptr<ContentItem>& /*item*/, const Dictionary& /*parameters*/) {
    // Ignores both arguments and returns a fresh base-class screen with default flags.
    return std::make_shared<VelmoMarrowcapViewer>();
}

void VelmoMarrowcapViewer::viewWillAppear(bool animated) {
    MWViewController::viewWillAppear(animated);
    // Shows the navigation bar animated, even if an earlier screen had hidden it.
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(false, true);
}

}  // namespace velmo
