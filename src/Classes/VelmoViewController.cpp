/*
 * Runs the main news screen. It builds two VelmoDataSource instances: the main one, and the
 * article bar's, which has ads off and its own saved filter key. It also builds three zoom lists
 * that share the main source. setupCorrectZoomlist reads the stored filters, refilters, picks the
 * list for the section or category, links the bar's source for pull to refresh, and forwards
 * appearance calls to the list on screen. Radial menu choices refilter on the main thread and then
 * either reload the current list or choose again. Breaking-news pushes become queued alerts, shown
 * one at a time, whose Read More opens a viewer.
 */
#include "Classes/VelmoViewController.h"

#include <algorithm>
#include <future>

#include "Classes/Database/ApplicationServices.h"
#include "Classes/Database/ArchivedContentItemManager.h"
#include "Classes/Database/ContentItem.h"
#include "Classes/Database/ContentItemDetail.h"
#include "Classes/Database/MediaCache.h"
#include "Classes/Database/SavedItemMigration.h"
#include "Classes/OrvaneNewsSearchViewController.h"
#include "Classes/RadialMenuViewController.h"
#include "Classes/TopHorizontalNavZoomList.h"
#include "Classes/VelmoDataSource.h"
#include "Classes/VelmoZoomList.h"
#include "Classes/WeatherShowingZoomList.h"
#include "lists/SavedArticlesViewController.h"
#include "notifications/PushNotificationsHelper.h"
#include "platform/Log.h"
#include "platform/MainThread.h"
#include "platform/Platform.h"
#include "platform/ui/Alert.h"
#include "platform/ui/NavigationController.h"
#include "qxkernel/Utility/PreferenceKeys.h"
#include "viewer/VelmoBreakingNewsMarrowcapViewer.h"

namespace velmo {

namespace {

// Every list of the main screen is ordered newest first (the data source
// groups stories of one title itself).
constexpr const char* kMainOrder = "id desc";

bool isTopStoriesOrWeather(const std::string& section) {
    return section == tag_filters::kTopStories || section == tag_filters::kWeather;
}

}  // namespace

// ---- Creation ----

VelmoViewController::VelmoViewController() {
    MediaCache::instance()->setMaxAsyncDownloads(kMaxAsyncDownloads);
    dataSource_ = DataSource::create<VelmoDataSource>();
    dataSource_->setSavedFilterKey(std::string(prefs::kTagFilter));
    // The bar's data source shares the main one's database and root item. It shows no ads and
    // remembers its filter under its own preference key.
    barDataSource_ = DataSource::create<VelmoDataSource>(dataSource_->database(),
                                                         dataSource_->rootContentItem());
    barDataSource_->setAdsEnabled(false);
    barDataSource_->setSavedFilterKey(std::string(prefs::kHorizontalNavBarTagFilter));

    // All three lists read the main data source; only the two bar lists are also handed the bar's
    // data source.
    nonWeatherArticleList_ = std::make_shared<TopHorizontalNavZoomList>(dataSource_);
    nonWeatherArticleList_->setHorizontalBarDataSource(barDataSource_);
    weatherArticleList_ = std::make_shared<WeatherShowingZoomList>(dataSource_);
    weatherArticleList_->setHorizontalBarDataSource(barDataSource_);
    showsAndTwitterList_ = std::make_shared<VelmoZoomList>(dataSource_);
}

VelmoViewController::~VelmoViewController() {
    // Clears the menu's delegate so the menu no longer calls back into this screen once it is
    // gone.
    if (auto menu = std::dynamic_pointer_cast<RadialMenuViewController>(radialMenu_))
        menu->setDelegate({});
}

tag_filters::Tags VelmoViewController::storedTagFilter() {
    // Returns the stored main filter, or the default filter when none is stored.
    return tag_filters::stored(prefs::kTagFilter, tag_filters::defaultTagFilter());
}

// ---- First display and appearance ----

void VelmoViewController::viewDidLoad() {
    setupCorrectZoomlist();
    auto& preferences = platform::current().preferences();
    // On first use (no kFtueV2 stored and no push pending), the radial menu opens once. The flag
    // is stored before opening it, so later loads skip it.
    if (!preferences.hasStoredValue(prefs::kFtueV2) &&
        !PushNotificationsHelper::notificationPending()) {
        preferences.setObject(prefs::kFtueV2, Value(prefs::kNo));
        menuButtonClick();
    }
}

bool VelmoViewController::isTopScreen() const {
    auto navigation = navigationController();
    // With no navigation controller, this screen counts as the top one.
    return !navigation || navigation->topViewController().get() == this;
}

void VelmoViewController::viewWillAppear(bool animated) {
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true, animated);
    // The first-use radial menu may have been pushed over this screen from
    // its viewDidLoad, inside this very appearance: the list stays hidden.
    if (!currentZoomList_ || !isTopScreen())
        return;
    // The navigation stack may have been set after the list was made.
    currentZoomList_->navigationControllerToUse = navigationController();
    currentZoomList_->beginAppearance(animated);
}

void VelmoViewController::viewDidAppear(bool animated) {
    // Only a list whose appearance began (this screen on top) ends it.
    if (currentZoomList_ && currentZoomList_->isVisible())
        currentZoomList_->endAppearance(animated);
    // Breaking-news alerts that were queued while this screen was covered are shown once it is
    // back.
    showFirstQueuedAlertIfNoneVisible();
}

void VelmoViewController::viewWillDisappear(bool animated) {
    if (currentZoomList_ && currentZoomList_->isVisible())
        currentZoomList_->beginDisappearance(animated);
}

void VelmoViewController::viewDidDisappear(bool animated) {
    // Unlike the other appearance calls, this one is forwarded without a visibility check.
    if (currentZoomList_)
        currentZoomList_->endDisappearance(animated);
}

bool VelmoViewController::search(const std::string& text) {
    // Empty text opens nothing. The search button calls openSearch directly so it can open an
    // empty search screen.
    return !text.empty() && openSearch(text);
}

bool VelmoViewController::openSearch(const std::string& text) {
    auto navigation = navigationController();
    if (!navigation)
        return false;
    auto application = ApplicationServices::shared();
    // No application services, or a connection status of 0, counts as offline: an alert is shown
    // and nothing is pushed.
    if (!application || application->internetConnectionStatus() == 0) {
        ui::showOkAlert(QXSearchViewController::kOfflineTitle,
                        QXSearchViewController::kOfflineMessage);
        return false;
    }
    // The search screen searches for its last text as soon as it loads.
    auto screen = std::make_shared<OrvaneNewsSearchViewController>();
    // For example, search("rain") pushes a screen whose lastSearch is "rain".
    screen->lastSearch = text;
    navigation->pushViewController(screen, true);
    return true;
}

std::vector<std::shared_ptr<ui::ViewController>> VelmoViewController::childScreens() const {
    // Only the list on screen counts as a child; the other two are kept but not shown.
    if (!currentZoomList_)
        return {};
    return {currentZoomList_};
}

// ---- Choosing the list ----

void VelmoViewController::setupCorrectZoomlist() {
    VELMO_ASSERT_MAIN_THREAD();
    tag_filters::Tags tags = storedTagFilter();
    // The bar's filter falls back to the most-popular filter when none is stored.
    tag_filters::Tags barTags =
        tag_filters::stored(prefs::kHorizontalNavBarTagFilter, tag_filters::mostPopularFilter());

    // The key is set again before filtering so these tags are remembered under kTagFilter.
    dataSource_->setSavedFilterKey(std::string(prefs::kTagFilter));
    dataSource_->filterByTags(tags, nullptr, std::string(kMainOrder));
    // The category is taken from the stored tags only when none is held yet, so a radial menu
    // choice stored earlier wins.
    if (currentCategory_.empty())
        currentCategory_ = tags.front();
    std::string section = tag_filters::sectionOf(tags);

    std::shared_ptr<VelmoZoomList> chosen;
    // The weather list is chosen by the section, but the shows list by the category. For example,
    // a top-stories or weather section gets the weather list, the shows category gets the
    // shows-and-Twitter list, and anything else gets the bar list.
    if (isTopStoriesOrWeather(section)) {
        chosen = weatherArticleList_;
    } else if (currentCategory_ == tag_filters::kShows) {
        chosen = showsAndTwitterList_;
    } else {
        chosen = nonWeatherArticleList_;
    }
    // Only a TopHorizontalNavZoomList refilters its bar and is linked for pull to refresh.
    // Choosing the shows list leaves the previous link in place.
    if (auto barList = std::dynamic_pointer_cast<TopHorizontalNavZoomList>(chosen)) {
        barList->horizontalBarDataSource()->filterByTags(barTags, nullptr, std::string(kMainOrder));
        dataSource_->setAdditionalDataSourceToUpdateOnPull(barList->horizontalBarDataSource());
    }
    putOnScreen(chosen);
    reloadCurrentList(section);
}

void VelmoViewController::putOnScreen(const std::shared_ptr<VelmoZoomList>& list) {
    // Switching lists ends the old list's visible appearance at once, without animation, before
    // the new one takes its place.
    if (list != currentZoomList_) {
        if (currentZoomList_ && currentZoomList_->isVisible()) {
            currentZoomList_->beginDisappearance(false);
            currentZoomList_->endDisappearance(false);
        }
        currentZoomList_ = list;
    }
    currentZoomList_->navigationControllerToUse = navigationController();
    currentZoomList_->loadViewIfNeeded();
    // The new list gets appearance calls here only when this screen is visible and on top;
    // otherwise viewWillAppear starts them later.
    if (isVisible() && isTopScreen() && !currentZoomList_->isVisible()) {
        currentZoomList_->beginAppearance(false);
        currentZoomList_->endAppearance(false);
    }
    setNeedsDisplay();
}

void VelmoViewController::clearBarArticles() {
    if (auto barList = std::dynamic_pointer_cast<TopHorizontalNavZoomList>(currentZoomList_))
        barList->setHorizontalNavBarArticles(std::nullopt);
}

void VelmoViewController::reloadCurrentList(const std::string& section) {
    // Drops any bar articles set earlier before the section's header and colours are set and the
    // list reloads.
    clearBarArticles();
    currentZoomList_->setHeaderAndColorsForSection(section);
    currentZoomList_->reload(true);
    setNeedsDisplay();
}

void VelmoViewController::updateDataSources(const tag_filters::Tags& tags,
                                            const tag_filters::Tags& barTags) {
    auto list = currentZoomList_;
    if (!list)
        return;
    auto barList = std::dynamic_pointer_cast<TopHorizontalNavZoomList>(list);
    if (barList)
        barList->horizontalBarDataSource()->filterByTags(barTags, nullptr, std::string(kMainOrder));
    if (auto source = std::dynamic_pointer_cast<VelmoDataSource>(list->dataSource()))
        source->filterByTags(tags, nullptr, std::string(kMainOrder));
    if (barList)
        dataSource_->setAdditionalDataSourceToUpdateOnPull(barList->horizontalBarDataSource());
}

// ---- The radial menu's choices ----

void VelmoViewController::radialMenuDidFilterByCategory(const std::string& category) {
    // Compared with the category held before this choice: a change of
    // category needs another list.
    std::string previous = currentCategory_;
    // The new category is stored before the block runs, so a setupCorrectZoomlist inside it keeps
    // this category.
    currentCategory_ = category;
    // For example, choosing shows filters {shows, videos} and any other category filters
    // {category, articles}. The bar always gets {category, videos}.
    const char* kind =
        category == tag_filters::kShows ? tag_filters::kVideos : tag_filters::kArticles;
    // The filters query on the main loop's connection.
    dispatchBlockOnMainThread([this, previous, category, kind] {
        updateDataSources({category, kind}, {category, tag_filters::kVideos});
        clearBarArticles();
        // The same category keeps the current list and only reloads it; a new category may need a
        // different list.
        if (previous == category) {
            reloadCurrentList(category);
        } else {
            setupCorrectZoomlist();
        }
    });
}

void VelmoViewController::radialMenuDidFilterByFeed(const std::string& feed,
                                                    const std::string& category) {
    std::string previous = currentCategory_;
    currentCategory_ = category;
    const char* kind =
        category == tag_filters::kShows ? tag_filters::kVideos : tag_filters::kArticles;
    // Top stories puts the most-popular filter in the bar; any other feed shows that feed's videos
    // within the category.
    tag_filters::Tags barTags = feed == tag_filters::kTopStories
                                    ? tag_filters::mostPopularFilter()
                                    : tag_filters::Tags{category, feed, tag_filters::kVideos};
    dispatchBlockOnMainThread([this, previous, feed, category, kind, barTags] {
        updateDataSources({category, feed, kind}, barTags);
        clearBarArticles();
        // A top-stories or weather feed must be shown on the weather list, so a different list is
        // replaced even when the category is unchanged.
        if (previous != category ||
            (isTopStoriesOrWeather(feed) && currentZoomList_ != weatherArticleList_)) {
            setupCorrectZoomlist();
        } else {
            reloadCurrentList(feed);
        }
    });
}

void VelmoViewController::dispatchBlockOnMainThread(const std::function<void()>& block) {
    auto& loop = platform::mainLoop();
    // On the main thread the block runs inline, since waiting on the loop from its own thread
    // would never end.
    if (loop.isMainThread()) {
        block();
        return;
    }
    // The main loop may be waiting for this thread's work to end.
    platform::BackgroundWork work(loop);
    // The block and the promise are captured by reference, which is only valid because this call
    // waits until the posted task has run.
    std::promise<void> done;
    loop.post([&block, &done] {
        block();
        done.set_value();
    });
    done.get_future().wait();
}

// ---- Buttons ----

void VelmoViewController::logoButtonClick() {
    // The logo returns to top stories under the topics category.
    radialMenuDidFilterByFeed(tag_filters::kTopStories, tag_filters::kTopics);
}

void VelmoViewController::menuButtonClick() {
    auto navigation = navigationController();
    if (!navigation)
        return;
    // The radial menu is made once and reused. It is pushed without animation, and not pushed
    // again while it is already on top.
    if (!radialMenu_) {
        radialMenu_ = std::make_shared<RadialMenuViewController>(
            std::static_pointer_cast<VelmoViewController>(shared_from_this()), dataSource_);
    }
    if (navigation->topViewController() != radialMenu_)
        navigation->pushViewController(radialMenu_, false);
}

void VelmoViewController::savedArticlesButtonClick() {
    // Installs the saved-item migration before the archive is read.
    ContentItem::setSavedItemMigrationBlock(SavedItemMigration::migrate);
    // With no saved articles, an alert explains how to save one and nothing is pushed.
    if (ArchivedContentItemManager::instance()->contentItems().empty()) {
        ui::showOkAlert("You Have No Saved Articles",
                        "To save an article, select \"Save\" from the header of any article page.");
        return;
    }
    auto saved = std::make_shared<SavedArticlesViewController>();
    saved->canTriggerDBUpdate = false;
    if (auto navigation = navigationController())
        navigation->pushViewController(saved, true);
}

void VelmoViewController::searchButtonClick() {
    // Opens an empty search screen; unlike search(), empty text is allowed here.
    openSearch({});
}

std::vector<ui::ButtonInfo> VelmoViewController::buttons() const {
    // The four fixed header buttons come first, then the current list's own buttons.
    std::vector<ui::ButtonInfo> all{
        {"logo", true, "Velmo"},
        {"menu", true, "Menu"},
        {"saved", true, "Saved"},
        {"search", true, "Search"},
    };
    if (currentZoomList_) {
        for (ui::ButtonInfo& button : currentZoomList_->headerButtons())
            all.push_back(std::move(button));
    }
    return all;
}

bool VelmoViewController::pressButton(const std::string& name) {
    if (name == "logo") {
        logoButtonClick();
    } else if (name == "menu") {
        menuButtonClick();
    } else if (name == "saved") {
        savedArticlesButtonClick();
    } else if (name == "search") {
        searchButtonClick();
    } else {
        // Unknown names go to the current list; the result is false when there is no list or the
        // list does not handle the name.
        return currentZoomList_ && currentZoomList_->pressHeaderButton(name);
    }
    return true;
}

// ---- Breaking news ----

bool VelmoViewController::topScreenIsBreakingNews() const {
    auto navigation = navigationController();
    auto top = navigation ? navigation->topViewController() : nullptr;
    // True when a breaking-news viewer is already on top; a new alert then waits in the queue.
    return std::dynamic_pointer_cast<VelmoBreakingNewsMarrowcapViewer>(top) != nullptr;
}

void VelmoViewController::showBreakingNewsAlert() {
    VELMO_ASSERT_MAIN_THREAD();
    std::optional<Dictionary> payload = PushNotificationsHelper::notificationPayload();
    std::optional<std::string> text =
        payload ? PushNotificationsHelper::alertText(*payload) : std::nullopt;
    // A payload whose alert is not text is logged and dropped; empty text is dropped without a
    // log.
    if (payload && !text)
        platform::log("Breaking news not shown: the push's \"aps\" \"alert\" is not a text");
    if (text && !text->empty()) {
        auto alert = std::make_shared<ui::Alert>(kBreakingNewsTitle, *text,
                                                 std::vector<std::string>{kDismiss, kReadMore});
        // Index 0 (Dismiss) is the cancel button; alertViewDidDismiss treats any other index as
        // Read More.
        alert->cancelButtonIndex = 0;
        std::weak_ptr<ui::ViewController> weakSelf = weak_from_this();
        std::weak_ptr<ui::Alert> weakAlert = alert;
        // The handler holds both the screen and the alert weakly, so it keeps neither alive.
        alert->onDismiss = [weakSelf, weakAlert](int index) {
            auto self = std::static_pointer_cast<VelmoViewController>(weakSelf.lock());
            auto answered = weakAlert.lock();
            if (self && answered)
                self->alertViewDidDismiss(answered, index);
        };
        // Each alert is queued with its arrival time, which later becomes the breaking-news item's
        // time.
        alertQueue_.push_back({alert, platform::mainLoop().now()});
        // The alert is shown at once only when it is the only one queued and no breaking-news
        // viewer is on top. Otherwise it waits for a dismissal or for viewDidAppear.
        if (alertQueue_.size() == 1 && !topScreenIsBreakingNews())
            showAlert(alert);
    }
    // The push is cleared whether or not an alert was queued.
    PushNotificationsHelper::clearNotification();
}

void VelmoViewController::showAlert(const std::shared_ptr<ui::Alert>& alert) {
    currentlyVisibleAlert_ = alert;
    alert->show();
}

void VelmoViewController::showFirstQueuedAlertIfNoneVisible() {
    if (!alertQueue_.empty() && !currentlyVisibleAlert_)
        showAlert(alertQueue_.front().alert);
}

void VelmoViewController::alertViewDidDismiss(const std::shared_ptr<ui::Alert>& alert,
                                              int buttonIndex) {
    auto found =
        std::find_if(alertQueue_.begin(), alertQueue_.end(),
                     [&alert](const QueuedAlert& queued) { return queued.alert == alert; });
    // An alert that is not in the queue is ignored, so a repeated dismissal does nothing.
    if (found == alertQueue_.end())
        return;
    double receivedAt = found->receivedAt;
    alertQueue_.erase(found);
    currentlyVisibleAlert_.reset();
    // An unset cancel index counts as 0. Read More opens the details and leaves the next alert for
    // viewDidAppear; Dismiss shows the next one straight away.
    if (buttonIndex != alert->cancelButtonIndex.value_or(0)) {
        showBreakingNewsDetails(alert->message, receivedAt);
    } else if (!alertQueue_.empty()) {
        showAlert(alertQueue_.front().alert);
    }
}

void VelmoViewController::showBreakingNewsDetails(const std::string& text, double timestamp) {
    VELMO_ASSERT_MAIN_THREAD();
    auto source = currentZoomList_ ? currentZoomList_->dataSource() : nullptr;
    // Falls back to the main data source when the current list has none.
    if (!source)
        source = dataSource_;
    auto item =
        source
            ? source->getContainerContentItemWithKey(VelmoMarrowcapViewer::kBreakingNewsTemplateKey)
            : nullptr;
    // Without the template item or its detail, a log line names what is missing and the push is
    // cleared.
    if (!item || !item->detail()) {
        platform::log(std::string("Breaking news not opened: the content has no \"") +
                      VelmoMarrowcapViewer::kBreakingNewsTemplateKey + "\" item" +
                      (item ? " detail" : ""));
        PushNotificationsHelper::clearNotification();
        return;
    }
    // The template item is rewritten in place: the alert text becomes the title, the arrival time
    // truncated to an integer becomes the detail's time, and the pk is set to 0.
    item->setTitle(text);
    item->detail()->setTime(static_cast<std::int64_t>(timestamp));
    item->setPk(0);

    auto viewer = std::make_shared<VelmoBreakingNewsMarrowcapViewer>();
    viewer->modalTransitionStyle = ui::ModalTransitionStyle::CrossDissolve;
    viewer->setDataSource(source);
    viewer->loadFromContentItem(item);
    // The viewer's own item gets the text again and the home page as its source address.
    if (const auto& shown = viewer->contentItem()) {
        shown->setTitle(text);
        if (auto detail = shown->detail())
            detail->setSourceUrl(std::string(kHomePageAddress));
    }

    if (auto navigation = navigationController()) {
        auto top = navigation->topViewController();
        // A screen presented over the top one is dismissed first so the pushed viewer can be seen.
        if (top && top->presentedViewController())
            top->dismissViewController(false);
        navigation->pushViewController(viewer, true);
    }
    PushNotificationsHelper::clearNotification();
}

}  // namespace velmo
