#include "Classes/VelmoViewController.h"

#include <algorithm>

#include "Classes/Database/ApplicationServices.h"
#include "Classes/Database/MediaCache.h"
#include "Classes/OrvaneNewsSearchViewController.h"
#include "Classes/VelmoDataSource.h"
#include "lists/ZoomListWithStreaming.h"
#include "platform/Platform.h"
#include "platform/ui/Alert.h"
#include "platform/ui/NavigationController.h"
#include "qxkernel/Utility/PreferenceKeys.h"

namespace velmo {

namespace {

// The main list is ordered newest first (the data source groups stories of
// one title itself).
constexpr const char* kMainOrder = "id desc";

// The story list of the main screen: new rows go into its last section,
// after any header sections; the weather row stands for the weather header
// the top-stories list shows in its place.
class MainStoryList : public ZoomListWithStreaming {
  public:
    using ZoomListWithStreaming::ZoomListWithStreaming;

    ui::RowInfo rowInfo(int section, int row) const override {
        ui::RowInfo info = ZoomListWithStreaming::rowInfo(section, row);
        if (info.title == VelmoDataSource::kWeatherRowTitle && info.digest.empty()) {
            info.kind = "weather";
            info.title = "Weather";
        }
        return info;
    }

  protected:
    int sectionForNewContent() const override { return std::max(0, numberOfSections() - 1); }
};

}  // namespace

VelmoViewController::VelmoViewController() {
    MediaCache::instance()->setMaxAsyncDownloads(kMaxAsyncDownloads);
}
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
    mainDataSource_ = DataSource::create<VelmoDataSource>();
    mainDataSource_->setSavedFilterKey(std::string(prefs::kTagFilter));
    currentZoomList_ = std::make_shared<MainStoryList>(mainDataSource_);
    setupCorrectZoomlist();
}

void VelmoViewController::setupCorrectZoomlist() {
    if (!mainDataSource_ || !currentZoomList_)
        return;
    mainDataSource_->filterByTags(storedTagFilter(), nullptr, std::string(kMainOrder));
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

bool VelmoViewController::search(const std::string& text) {
    auto navigation = navigationController();
    if (text.empty() || !navigation)
        return false;
    auto application = ApplicationServices::shared();
    if (application && application->internetConnectionStatus() == 0) {
        ui::showOkAlert(QXSearchViewController::kOfflineTitle,
                        QXSearchViewController::kOfflineMessage);
        return false;
    }
    // The search screen searches for its last text as soon as it loads.
    auto screen = std::make_shared<OrvaneNewsSearchViewController>();
    screen->lastSearch = text;
    navigation->pushViewController(screen, true);
    return true;
}

std::vector<std::shared_ptr<ui::ViewController>> VelmoViewController::childScreens() const {
    if (!currentZoomList_)
        return {};
    return {currentZoomList_};
}

}  // namespace velmo
