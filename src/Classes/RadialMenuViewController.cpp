#include "Classes/RadialMenuViewController.h"

#include "Classes/Database/ContentItem.h"
#include "Classes/TagFilters.h"
#include "Classes/VelmoViewController.h"
#include "lists/DataSource.h"
#include "platform/ui/NavigationController.h"

namespace velmo {

namespace {

// A show's feed sits under a group of its own.
constexpr const char* kShowGroupPrefix = "show_";

}  // namespace

RadialMenuViewController::RadialMenuViewController(std::weak_ptr<RadialMenuDelegate> delegate,
                                                   std::shared_ptr<DataSource> content)
    : delegate_(std::move(delegate)), content_(std::move(content)) {
    title = "Menu";
}

void RadialMenuViewController::viewDidLoad() {
    readChoices();
}

void RadialMenuViewController::readChoices() {
    choices_.clear();
    choices_.push_back({tag_filters::kTopics, "", "All topics"});
    auto children = [this](const std::shared_ptr<ContentItem>& item) {
        return item ? content_->dao().childrenOfContentItem(item, 0, 0).value_or(ContentItemList{})
                    : ContentItemList{};
    };
    if (!content_)
        return;
    for (const auto& feed :
         children(content_->getContainerContentItemWithKey(tag_filters::kTopics))) {
        if (feed->appUniqueKey())
            choices_.push_back(
                {tag_filters::kTopics, *feed->appUniqueKey(), feed->title().value_or("")});
    }
    choices_.push_back({tag_filters::kShows, "", "All shows"});
    for (const auto& group :
         children(content_->getContainerContentItemWithKey(tag_filters::kShows))) {
        if (!group->appUniqueKey() || !group->appUniqueKey()->starts_with(kShowGroupPrefix))
            continue;
        for (const auto& feed : children(group)) {
            if (feed->appUniqueKey())
                choices_.push_back(
                    {tag_filters::kShows, *feed->appUniqueKey(), feed->title().value_or("")});
        }
    }
    setNeedsDisplay();
}

void RadialMenuViewController::choose(const Choice& choice) {
    if (auto delegate = delegate_.lock()) {
        if (choice.feed.empty()) {
            delegate->radialMenuDidFilterByCategory(choice.category);
        } else {
            delegate->radialMenuDidFilterByFeed(choice.feed, choice.category);
        }
    }
    auto navigation = navigationController();
    if (navigation && navigation->topViewController().get() == this)
        navigation->popViewController(true);
}

int RadialMenuViewController::numberOfRows(int section) const {
    return section == 0 ? static_cast<int>(choices_.size()) : 0;
}

ui::RowInfo RadialMenuViewController::rowInfo(int section, int row) const {
    ui::RowInfo info;
    if (section != 0 || row < 0 || row >= static_cast<int>(choices_.size()))
        return info;
    const Choice& choice = choices_[static_cast<std::size_t>(row)];
    info.title = choice.title;
    info.subtitle = choice.feed.empty() ? choice.category : choice.category + "/" + choice.feed;
    info.kind = choice.feed.empty() ? "category" : "feed";
    return info;
}

void RadialMenuViewController::didSelectRow(int section, int row) {
    if (section != 0 || row < 0 || row >= static_cast<int>(choices_.size()))
        return;
    Choice choice = choices_[static_cast<std::size_t>(row)];
    choose(choice);
}

}  // namespace velmo
