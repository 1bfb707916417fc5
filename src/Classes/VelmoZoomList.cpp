/*
 * Runs the main screen's list screens on top of the streaming zoom list. Each list re-applies the
 * stored "TagFilter" and reloads when the settings-changed notification arrives, and records a
 * home view metric when it appears, unless the launch ad still covers it. While the data source's
 * top-level category is the shows, the list offers a "videos" and a "twitter" header button.
 * Pressing one rewrites the filter from the source's category and ad section key, stores it,
 * reloads and records the view. The videos button's caption and image come from the JSON extra
 * data of the show's group. The weather pseudo-row is relabelled so it reads as the weather header
 * rather than a story.
 */
#include "Classes/VelmoZoomList.h"

#include "Classes/Database/ContentItem.h"
#include "Classes/QenvoAppDelegateBase.h"
#include "Classes/TagFilters.h"
#include "Classes/VelmoDataSource.h"
#include "platform/Json.h"
#include "platform/Platform.h"
#include "qxkernel/Metrics/QXMetrics.h"
#include "qxkernel/Utility/PreferenceKeys.h"

namespace velmo {

namespace {

// The metric path is derived from the tags alone, so the same filter always records the same path.
void recordHomeView(const tag_filters::Tags& tags) {
    if (auto metrics = QXMetrics::instance())
        metrics->recordContentView(tag_filters::homeMetricPath(tags));
}

}  // namespace

VelmoZoomList::VelmoZoomList(std::shared_ptr<DataSource> dataSource)
    : ZoomListWithStreaming(std::move(dataSource)) {}

VelmoZoomList::~VelmoZoomList() = default;

std::shared_ptr<VelmoDataSource> VelmoZoomList::velmoDataSource() const {
    return std::dynamic_pointer_cast<VelmoDataSource>(dataSource());
}

void VelmoZoomList::viewDidLoad() {
    ZoomListWithStreaming::viewDidLoad();
    // The observer holds only a weak pointer, so a notification that arrives after the list is
    // gone does nothing. The work is reposted to the main loop.
    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    auto& center = platform::current().notifications();
    settingsObservation_ = platform::ObserverRegistration(
        center,
        center.addObserver(
            kVelmoSettingsChangedNotification, nullptr, [weakSelf](const platform::Notification&) {
                platform::mainLoop().runOnMain([weakSelf] {
                    if (auto self = std::static_pointer_cast<VelmoZoomList>(weakSelf.lock()))
                        self->settingsChanged();
                });
            }));
}

void VelmoZoomList::settingsChanged() {
    if (auto source = velmoDataSource()) {
        // Falls back to the default filter when nothing is stored; the reload runs even without a
        // velmo data source.
        source->filterByTags(
            tag_filters::stored(prefs::kTagFilter, tag_filters::defaultTagFilter()), nullptr,
            std::nullopt);
    }
    reload(true);
}

void VelmoZoomList::viewDidAppear(bool animated) {
    ZoomListWithStreaming::viewDidAppear(animated);
    // The launch ad covers the list: the reader has not seen it yet.
    auto delegate = QenvoAppDelegateBase::shared();
    if (delegate && delegate->loadingAd())
        return;
    recordHomeView(tag_filters::stored(prefs::kTagFilter, tag_filters::defaultTagFilter()));
}

// ---- The shows' switch ----

bool VelmoZoomList::listsShow() const {
    auto source = velmoDataSource();
    // A source with no top-level category never matches, so it never counts as listing a show.
    return source && source->topLevelCategory() == std::optional<std::string>(tag_filters::kShows);
}

bool VelmoZoomList::twitterSelected() const {
    if (!listsShow())
        return false;
    auto tags = tag_filters::stored(prefs::kTagFilter, tag_filters::defaultTagFilter());
    // Only a stored filter whose last tag is the Twitter kind selects Twitter; an empty or other
    // filter reads as videos.
    return !tags.empty() && tags.back() == tag_filters::kTwitter;
}

bool VelmoZoomList::videosSelected() const {
    return listsShow() && !twitterSelected();
}

void VelmoZoomList::videosButtonPressed() {
    showKind(tag_filters::kVideos);
}

void VelmoZoomList::twitterButtonPressed() {
    showKind(tag_filters::kTwitter);
}

void VelmoZoomList::showKind(const char* kind) {
    auto source = velmoDataSource();
    if (!source)
        return;
    // Missing parts become empty strings: a shows category, ad section key K and the videos kind
    // give {shows, K, videos}.
    tag_filters::Tags tags{source->topLevelCategory().value_or(""),
                           source->adSectionKey().value_or(""), kind};
    source->filterByTags(tags, nullptr, std::nullopt);
    // Stored whatever the data source's own key is.
    platform::current().preferences().setObject(prefs::kTagFilter,
                                                Value(Array(tags.begin(), tags.end())));
    reload(true);
    // Records the tags just built, not a value re-read from the preferences.
    recordHomeView(tags);
}

namespace {

// The show's group: the parent of the feed item of that key.
std::shared_ptr<ContentItem> showGroup(const DataSource& source, const std::string& key) {
    auto container = source.getContainerContentItemWithKey(key);
    // Null when the key has no container or the container has no parent.
    return container ? container->parent() : nullptr;
}

std::optional<Dictionary> headerOf(const ContentItem& group) {
    // Anything other than extra data that parses to a JSON object yields no header.
    if (!group.extraData())
        return std::nullopt;
    auto parsed = json::parse(*group.extraData());
    if (!parsed || !parsed->dictionary())
        return std::nullopt;
    return *parsed->dictionary();
}

}  // namespace

std::string VelmoZoomList::videosButtonTitle() const {
    auto source = velmoDataSource();
    if (!source || !listsShow())
        return {};
    auto group = showGroup(*source, source->adSectionKey().value_or(""));
    if (!group)
        return {};
    auto header = headerOf(*group);
    if (header) {
        // "header_title" is used only when it is a string; otherwise the group's title is used,
        // and an empty caption when it has none.
        if (const std::string* headerTitle = header->get("header_title").string())
            return *headerTitle;
    }
    return group->title().value_or("");
}

std::optional<std::string> VelmoZoomList::videosButtonImage() const {
    auto source = velmoDataSource();
    if (!source || !listsShow())
        return std::nullopt;
    auto group = showGroup(*source, source->adSectionKey().value_or(""));
    auto header = group ? headerOf(*group) : std::nullopt;
    // The image is looked up only when "header_image" is a string, and bundleImage still screens
    // the name.
    const std::string* name = header ? header->get("header_image").string() : nullptr;
    return name ? bundleImage(*name) : std::nullopt;
}

std::optional<std::string> VelmoZoomList::bundleImage(const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos ||
        name.find('\\') != std::string::npos || name.find("..") != std::string::npos) {
        return std::nullopt;
    }
    return platform::current().bundle().pathForResource(name, "png");
}

std::vector<ui::ButtonInfo> VelmoZoomList::headerButtons() const {
    if (!listsShow())
        return {};
    ui::ButtonInfo videos{"videos", true, videosButtonTitle()};
    videos.imagePath = videosButtonImage().value_or("");
    // While a show is listed, exactly one of the two buttons is selected, because videosSelected
    // is the negation of twitterSelected.
    videos.selected = videosSelected();
    ui::ButtonInfo twitter{"twitter", true, "Twitter"};
    twitter.selected = twitterSelected();
    return {videos, twitter};
}

bool VelmoZoomList::pressHeaderButton(const std::string& name) {
    // Outside a show both names are refused, and the press is reported as unhandled.
    if (!listsShow())
        return false;
    if (name == "videos") {
        videosButtonPressed();
        return true;
    }
    if (name == "twitter") {
        twitterButtonPressed();
        return true;
    }
    return false;
}

ui::RowInfo VelmoZoomList::rowInfo(int section, int row) const {
    ui::RowInfo info = ZoomListWithStreaming::rowInfo(section, row);
    // Only a row with the weather title and no digest is relabelled; a story that has the same
    // title but a digest stays a story.
    if (info.title == VelmoDataSource::kWeatherRowTitle && info.digest.empty()) {
        info.kind = "weather";
        info.title = "Weather";
        // The weather row is drawn by the weather list, not as a story.
        info.look.reset();
    }
    return info;
}

}  // namespace velmo
