#include "lists/ZoomListWithStreaming.h"

#include <functional>

#include "Classes/Database/ApplicationServices.h"
#include "lists/WovenArticleStreamingDataSource.h"
#include "platform/Network.h"
#include "platform/Platform.h"
#include "services/QXContentStreamingService.h"

namespace velmo {

namespace {

bool networkReachable() {
    if (auto delegate = ApplicationServices::shared())
        return delegate->internetConnectionStatus() != 0;
    return platform::current().network().isReachable("");
}

using AnswerHandler = std::function<void(ZoomListWithStreaming&,
                                         const WovenArticleStreamingDataSource::StreamingResult&)>;

// Observes one kind of answer for the list. The answer is taken when it
// comes from the list's data source of the moment, so a new data source
// needs no new observation; it is handled on the main loop.
platform::ObserverRegistration observeAnswers(const char* name,
                                              std::weak_ptr<ui::ViewController> weakList,
                                              AnswerHandler handle) {
    auto& center = platform::current().notifications();
    auto callback = [weakList, handle = std::move(handle)](const platform::Notification& n) {
        auto deliver = [weakList, handle, n] {
            auto list = std::static_pointer_cast<ZoomListWithStreaming>(weakList.lock());
            if (!list || !list->dataSource() ||
                n.object != static_cast<const DataSource*>(list->dataSource().get())) {
                return;
            }
            handle(*list, WovenArticleStreamingDataSource::resultOf(n));
        };
        platform::mainLoop().runOnMain(std::move(deliver));
    };
    return platform::ObserverRegistration(center,
                                          center.addObserver(name, nullptr, std::move(callback)));
}

bool hasItems(const std::optional<ContentItemList>& items) {
    return items && !items->empty();
}

}  // namespace

ZoomListWithStreaming::ZoomListWithStreaming(std::shared_ptr<DataSource> dataSource)
    : ZoomList(std::move(dataSource)) {
    // The monitor posts on the main loop, where this list lives and dies, so
    // the registration (removed by the destructor) keeps the callback from
    // reaching a list that is gone.
    auto& center = platform::current().notifications();
    networkObservation_ = platform::ObserverRegistration(
        center, center.addObserver(platform::kNetworkReachabilityChangedNotification, nullptr,
                                   [this](const platform::Notification&) {
                                       if (platform::mainLoop().isMainThread())
                                           networkChanged();
                                   }));
}

ZoomListWithStreaming::~ZoomListWithStreaming() {
    cleanupContentStreaming();
}

std::shared_ptr<WovenArticleStreamingDataSource> ZoomListWithStreaming::streamingDataSource()
    const {
    return std::dynamic_pointer_cast<WovenArticleStreamingDataSource>(dataSource());
}

void ZoomListWithStreaming::viewDidLoad() {
    ZoomList::viewDidLoad();
    initializeContentStreaming();
}

void ZoomListWithStreaming::initializeContentStreaming() {
    auto service = QXContentStreamingService::sharedInstance();
    const bool shown = shouldDisplayContentStreamingUI();
    if (isPullToRefreshEnabled && service->isPullToRefreshEnabled() && !pull_.installed) {
        pullObservation_ =
            observeAnswers(kQXPullToRefreshFinishedNotification, weak_from_this(),
                           [](ZoomListWithStreaming& list,
                              const WovenArticleStreamingDataSource::StreamingResult& result) {
                               list.pullToRefreshFinished(result.contentItems, result.requestId);
                           });
        pull_ = {.installed = true, .visible = shown, .animating = false};
        configurePullToRefreshView();
    }
    if (isInfiniteScrollingEnabled && service->isInfiniteScrollingEnabled() && !more_.installed) {
        moreObservation_ =
            observeAnswers(kQXInfiniteScrollingFinishedNotification, weak_from_this(),
                           [](ZoomListWithStreaming& list,
                              const WovenArticleStreamingDataSource::StreamingResult& result) {
                               list.infiniteScrollingFinished(result.contentItems, result.moreItems,
                                                              result.requestId);
                           });
        more_ = {.installed = true, .visible = shown, .animating = false};
        configureInfiniteScrollingView();
    }
}

void ZoomListWithStreaming::reload(bool animated) {
    // The list's reload ends with fresh controls; the redraw below shows
    // both.
    resetControls(false);
    ZoomList::reload(animated);
    rememberShownRows();
}

void ZoomListWithStreaming::resetContentStreaming() {
    resetControls(true);
}

void ZoomListWithStreaming::resetControls(bool redraw) {
    const bool shown = shouldDisplayContentStreamingUI();
    pull_.animating = false;
    pull_.visible = pull_.installed && shown;
    more_.animating = false;
    more_.visible = more_.installed && shown;
    pullRequestId_ = 0;
    moreRequestId_ = 0;
    noMoreItems_ = false;
    if (redraw)
        setNeedsDisplay();
}

void ZoomListWithStreaming::cleanupContentStreaming() {
    // Called from the destructor too, where the backend must not be asked
    // to draw the list again.
    resetControls(false);
    // Without their observers the controls are gone; initializing again
    // installs them anew.
    pull_ = {};
    more_ = {};
    pullObservation_.reset();
    moreObservation_.reset();
    networkObservation_.reset();
}

void ZoomListWithStreaming::networkChanged() {
    if (!more_.installed || !shouldDisplayContentStreamingUI())
        return;
    const bool visible = networkReachable() && !noMoreItems_;
    if (visible == more_.visible)
        return;
    more_.visible = visible;
    setNeedsDisplay();
}

// ---- Actions ----

void ZoomListWithStreaming::pullToRefresh() {
    // Only a control on screen can be pulled.
    if (!pull_.installed || !pull_.visible || pullRequestId_ != 0)
        return;
    auto source = streamingDataSource();
    if (!source)
        return;
    pull_.animating = true;
    setNeedsDisplay();
    const std::int32_t requestId = source->fetchNewerContent();
    if (requestId == 0) {
        pullToRefreshFinished(std::nullopt, 0);
        return;
    }
    pullRequestId_ = requestId;
    didBeginPullToRefresh();
}

void ZoomListWithStreaming::scrolledToEnd() {
    if (!more_.installed || !more_.visible)
        return;
    auto source = streamingDataSource();
    if (!source)
        return;
    // Long enough: the list stops growing without asking.
    if (source->allContentItemsSansAds()->size() > kMaximumStories) {
        // The backend fades the control out (over a second on the phone).
        noMoreItems_ = true;
        more_.visible = false;
        setNeedsDisplay();
        return;
    }
    if (moreRequestId_ != 0)
        return;
    more_.animating = true;
    setNeedsDisplay();
    const std::int32_t requestId = source->fetchOlderContent();
    if (requestId == 0) {
        infiniteScrollingFinished(std::nullopt, true, 0);
        return;
    }
    moreRequestId_ = requestId;
    didBeginInfiniteScrolling();
}

// ---- Answers ----

void ZoomListWithStreaming::pullToRefreshFinished(const std::optional<ContentItemList>& items,
                                                  std::int32_t requestId) {
    pull_.animating = false;
    if (requestId == 0 || requestId != pullRequestId_) {
        setNeedsDisplay();
        return;
    }
    if (hasItems(items)) {
        if (auto source = streamingDataSource())
            insertNewContentItems(source->mergePullToRefreshItems(*items));
    }
    setNeedsDisplay();
    didFinishPullToRefresh();
    pullRequestId_ = 0;
}

void ZoomListWithStreaming::infiniteScrollingFinished(const std::optional<ContentItemList>& items,
                                                      bool moreItems, std::int32_t requestId) {
    more_.animating = false;
    if (!moreItems) {
        // The backend fades the control out (over a second on the phone).
        noMoreItems_ = true;
        more_.visible = false;
    }
    if (requestId == 0 || requestId != moreRequestId_) {
        setNeedsDisplay();
        return;
    }
    if (hasItems(items)) {
        if (auto source = streamingDataSource())
            insertNewContentItems(source->mergeInfiniteScrollingItems(*items));
    }
    setNeedsDisplay();
    didFinishInfiniteScrolling();
    moreRequestId_ = 0;
}

void ZoomListWithStreaming::rememberShownRows() {
    shownRows_.clear();
    const int sections = numberOfSections();
    for (int section = 0; section < sections; ++section)
        shownRows_.push_back(numberOfRows(section));
}

void ZoomListWithStreaming::insertNewContentItems(const std::set<std::size_t>& indexes) {
    const int section = sectionForNewContent();
    const bool known = section >= 0 && static_cast<std::size_t>(section) < shownRows_.size();
    const long shown = known ? shownRows_[static_cast<std::size_t>(section)] : -1;
    const long now = numberOfRows(section);
    if (!known || numberOfSections() != static_cast<int>(shownRows_.size()) ||
        now != shown + static_cast<long>(indexes.size())) {
        // The table shows everything again; the controls keep their state
        // (this is not the list's reload).
        ZoomList::reload(false);
        rememberShownRows();
        return;
    }
    // One batch, without animation; the caller redraws.
    shownRows_[static_cast<std::size_t>(section)] = static_cast<int>(now);
    lastInsertedRows_ = indexes;
    ++insertions_;
}

}  // namespace velmo
