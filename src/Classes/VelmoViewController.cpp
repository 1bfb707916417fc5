#include "Classes/VelmoViewController.h"

#include "Classes/Settings/PreferenceKeys.h"
#include "lists/WovenArticleDataSource.h"
#include "lists/ZoomList.h"
#include "platform/Platform.h"

namespace velmo {

namespace {

// The main list groups stories of one title and is ordered newest first.
constexpr const char* kMainOrder = "id desc";
constexpr const char* kMainGroupBy = "title";

}  // namespace

VelmoViewController::VelmoViewController() = default;
VelmoViewController::~VelmoViewController() = default;

std::vector<std::string> VelmoViewController::storedTagFilter() {
    std::vector<std::string> tags;
    auto stored = platform::current().preferences().arrayForKey(prefs::kTagFilter);
    if (stored) {
        for (const Value& tag : *stored) {
            if (const std::string* text = tag.string())
                tags.push_back(*text);
        }
    }
    if (tags.empty())
        tags = {"topics", "topstories", "articles"};
    return tags;
}

void VelmoViewController::viewDidLoad() {
    mainDataSource_ = DataSource::create<WovenArticleDataSource>();
    currentZoomList_ = std::make_shared<ZoomList>(mainDataSource_);
    setupCorrectZoomlist();
}

void VelmoViewController::setupCorrectZoomlist() {
    if (!mainDataSource_ || !currentZoomList_)
        return;
    mainDataSource_->filterByTags(storedTagFilter(), nullptr, std::string(kMainOrder),
                                  std::string(kMainGroupBy), 0);
    currentZoomList_->navigationControllerToUse = navigationController();
    currentZoomList_->loadViewIfNeeded();
    currentZoomList_->reload(true);
    setNeedsDisplay();
}

void VelmoViewController::viewWillAppear(bool animated) {
    if (!currentZoomList_)
        return;
    // The navigation stack may have been set after the list was made.
    currentZoomList_->navigationControllerToUse = navigationController();
    currentZoomList_->beginAppearance(animated);
}

void VelmoViewController::viewDidAppear(bool animated) {
    if (currentZoomList_)
        currentZoomList_->endAppearance(animated);
}

void VelmoViewController::viewWillDisappear(bool animated) {
    if (currentZoomList_)
        currentZoomList_->beginDisappearance(animated);
}

void VelmoViewController::viewDidDisappear(bool animated) {
    if (currentZoomList_)
        currentZoomList_->endDisappearance(animated);
}

std::vector<std::shared_ptr<ui::ViewController>> VelmoViewController::childScreens() const {
    if (!currentZoomList_)
        return {};
    return {currentZoomList_};
}

}  // namespace velmo
