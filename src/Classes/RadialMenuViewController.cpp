/*
 * Drives the radial content menu: category and feed buttons report selection, unselection and
 * activation, and these update the highlight and visibility flags that ringMenuState turns into
 * what backends draw. Activating a feed starts a timed sequence on the main loop that posts the
 * choice to the delegate and then starts the exit animation. A sequence counter ties the
 * delegate's answer and the animation's end together, so closeMenu runs only once both have
 * happened for the same sequence. Each timer holds only a weak reference to the controller, and
 * cancelTimers stops all three.
 */
#include "Classes/RadialMenuViewController.h"

#include <algorithm>

#include "Classes/Settings/VelmoSettingsViewController.h"
#include "Classes/TagFilters.h"
#include "Classes/VelmoViewController.h"
#include "platform/Platform.h"
#include "platform/ui/NavigationController.h"
#include "qxkernel/Metrics/QXMetrics.h"
#include "qxkernel/Utility/PreferenceKeys.h"

namespace velmo {
namespace {

// Interval of the reveal timer; with six ticks the whole ring shows after about 0.34 s (6 ×
// 0.057).
constexpr double kRevealStep = 0.057;
// Each reveal tick shows two positions, so six ticks cover all twelve, and the timer stops after
// the sixth.
constexpr int kRevealSteps = 6;
// Each feed-sequence step schedules the next one-shot timer with this delay, so the delays add up
// step by step.
constexpr double kFeedStep = 0.2;
constexpr double kSelectAllStep = 0.1;
constexpr double kExitAnimation = 0.5;
// Both markers are matched as substrings of a feed key: a key containing "disabled" is inert and
// drawn disabled, and a key containing "selectall" starts the select-all sequence.
constexpr const char* kSelectAll = "selectall";
constexpr const char* kDisabled = "disabled";
// Every metric path starts with this prefix, followed by the category and, for a single feed, a
// slash and the feed key.
constexpr const char* kMenuPathPrefix = "/Menu/";

// Topic feed keys by ring position; position 10 holds the select-all entry.
const std::array<std::string, RadialMenuViewController::kPositions> kRadialTopicFeeds{
    "topstories", "usnews",   "weather",     "worldnews",     "travel",    "politics",
    "health",     "business", "techscience", "entertainment", "selectall", "sports"};

// The programme line-up, positions 0 to 5 and 7; the other places of the
// ring stay dark.
const std::array<std::string, RadialMenuViewController::kPositions> kRadialShowFeeds{
    "morningdesk",     "middayupdate",    "eveningreport",   "weekendjournal",
    "sundayforum",     "frontierlab",     "shows_disabled4", "roadjournal",
    "shows_disabled3", "shows_disabled0", "shows_disabled2", "shows_disabled1"};

// Pairs a feed or category key with its display title; feedTitle searches these pairs linearly.
struct RadialFeedTitle {
    const char* key;
    const char* title;
};

// Keys with no entry here, such as the disabled show slots, get an empty title from feedTitle.
constexpr RadialFeedTitle kRadialFeedTitles[] = {
    {"topstories", "Top Stories"},
    {"usnews", "U.S. News"},
    {"weather", "Weather"},
    {"worldnews", "World News"},
    {"travel", "Travel"},
    {"politics", "Politics"},
    {"health", "Health"},
    {"business", "Business"},
    {"techscience", "Tech & Science"},
    {"entertainment", "Entertainment"},
    {"selectall", "All"},
    {"sports", "Sports"},
    {"morningdesk", "Morning Desk"},
    {"middayupdate", "Midday Update"},
    {"eveningreport", "Evening Report"},
    {"weekendjournal", "Weekend Journal"},
    {"sundayforum", "Sunday Forum"},
    {"frontierlab", "Frontier Lab"},
    {"roadjournal", "Road Journal"},
    {"topics", "Topics"},
    {"shows", "Shows"},
};

}  // namespace

// ---- Data ----

const std::vector<std::string>& RadialMenuViewController::categories() {
    // The order matters: index 0 and 1 match tags kCategoryTagBase + 0 and + 1 and the stored
    // last-topic index.
    static const std::vector<std::string> all{tag_filters::kTopics, tag_filters::kShows};
    return all;
}

const std::array<std::string, RadialMenuViewController::kPositions>&
RadialMenuViewController::feedsOf(const std::string& category) {
    // Any category other than the shows one, including an unknown string, gets the topic feeds.
    return category == tag_filters::kShows ? kRadialShowFeeds : kRadialTopicFeeds;
}

const std::vector<int>& RadialMenuViewController::selectAllOrderOf(const std::string& category) {
    // Eleven positions each; the topic order starts at 8 and fans out to both sides without 10,
    // the select-all position itself, while the shows order starts at 4.
    static const std::vector<int> topics{8, 6, 4, 2, 0, 1, 3, 5, 7, 9, 11};
    static const std::vector<int> shows{4, 2, 0, 1, 3, 5, 7, 9, 11, 10, 8};
    return category == tag_filters::kShows ? shows : topics;
}

std::string RadialMenuViewController::feedTitle(const std::string& key) {
    for (const auto& entry : kRadialFeedTitles) {
        // Compares the std::string key with each C string; the first match wins.
        if (key == entry.key)
            return entry.title;
    }
    // An unknown key yields an empty title rather than an error.
    return "";
}

std::string RadialMenuViewController::feedButtonName(int position) {
    // Position 3 gives "feed3"; buttonNamed matches touch names against this form.
    return "feed" + std::to_string(position);
}

// ---- Creation ----

RadialMenuViewController::RadialMenuViewController(std::weak_ptr<RadialMenuDelegate> delegate,
                                                   std::shared_ptr<DataSource> /*content*/)
    : delegate_(std::move(delegate)) {
    title = "Menu";
}

RadialMenuViewController::~RadialMenuViewController() {
    // Stops all three timers so none of them fires after destruction.
    cancelTimers();
}

void RadialMenuViewController::viewDidLoad() {
    // The layout's buttons; loading them forgets any current button.
    for (int i = 0; i < 2; ++i)
        categoryButtons_[static_cast<std::size_t>(i)] =
            std::make_shared<PlumoraButton>(kCategoryTagBase + i, this);
    // Feed buttons get tags kFeedTagBase + position, 400 to 411; the button callbacks recover the
    // position by subtracting the base.
    for (int i = 0; i < kPositions; ++i)
        feedButtons_[index(i)] = std::make_shared<PlumoraButton>(kFeedTagBase + i, this);
}

const std::string& RadialMenuViewController::selectedCategory() const {
    const auto& all = categories();
    // Clamping keeps the offset in 0..1, so tag 101 gives index 1 and any tag below 100 gives 0.
    auto at = static_cast<std::size_t>(std::clamp(selectedCategoryTag_ - kCategoryTagBase, 0, 1));
    return all[at];
}

const std::string& RadialMenuViewController::feedKey(int position) const {
    // The key depends on the current category, so the same position names a different feed after a
    // category switch.
    return feedsOf(selectedCategory())[index(position)];
}

// ---- Appearing ----

void RadialMenuViewController::viewWillAppear(bool /*animated*/) {
    // Resets every piece of menu state so each appearance starts fresh, whatever a previous
    // sequence left behind.
    cancelTimers();
    // Only a stored 1 selects the second category; 0, a missing value or anything else falls back
    // to the first.
    auto index = platform::current().preferences().integerForKey(prefs::kLastTopicIndex);
    selectedCategoryTag_ = kCategoryTagBase + (index == 1 ? 1 : 0);
    selectedFeedTag_ = 0;
    feedVisible_.fill(false);
    highlighted_.fill(false);
    sequenceHighlights_.clear();
    outlineVisible_ = false;
    outlineTurning_ = false;
    outlineSize_ = kOutlineFullSize;
    menuButtonShown_ = true;
    interactive_ = true;
    closed_ = false;
    // Drops any touch owner left from before so an old touch cannot carry into this appearance.
    touchOwner_.reset();
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true, false);
    setNeedsDisplay();
}

void RadialMenuViewController::viewDidAppear(bool /*animated*/) {
    // Records a view of the category shown at opening, then starts the ring reveal.
    recordMetric(kMenuPathPrefix + selectedCategory());
    animateTopicsCategory();
}

void RadialMenuViewController::viewWillDisappear(bool /*animated*/) {
    cancelTimers();
    touchOwner_.reset();
}

// The feeds appear in pairs, one pair a step.
void RadialMenuViewController::animateTopicsCategory() {
    // Cancelling a reveal already running makes a category switch restart from the first pair
    // instead of running two reveals at once.
    revealTimer_.cancel();
    revealIndex_ = 0;
    // The timer keeps only a weak reference, so a tick after the controller is destroyed returns
    // early.
    std::weak_ptr<ui::ViewController> weakSelf = weak_from_this();
    revealTimer_ = platform::ScopedTimer(platform::mainLoop().schedule(
        kRevealStep,
        [weakSelf] {
            auto self = std::static_pointer_cast<RadialMenuViewController>(weakSelf.lock());
            if (!self)
                return;
            // Tick k shows positions 2k and 2k+1: tick 0 shows 0 and 1, and tick 5 shows 10 and
            // 11.
            int k = self->revealIndex_++;
            if (k == 0)
                self->playSound(kMultiTapSound);
            self->feedVisible_[index(2 * k)] = true;
            self->feedVisible_[index(2 * k + 1)] = true;
            self->setNeedsDisplay();
            // The timer repeats (last argument true) until the sixth tick cancels it from inside
            // its own callback.
            if (self->revealIndex_ >= kRevealSteps)
                self->revealTimer_.cancel();
        },
        true));
}

void RadialMenuViewController::cancelTimers() {
    revealTimer_.cancel();
    sequenceTimer_.cancel();
    exitTimer_.cancel();
}

// ---- Sounds and metrics ----

void RadialMenuViewController::playSound(const char* name) {
    // The preference is read at each play, so a change made in settings applies to the next sound.
    if (!platform::current().preferences().boolForKey(prefs::kSounds))
        return;
    platform::current().sounds().play(name);
}

void RadialMenuViewController::recordMetric(const std::string& path) {
    // No metric is recorded while no metrics instance exists.
    if (auto metrics = QXMetrics::instance())
        metrics->recordContentView(path);
}

// ---- Categories and feeds ----

void RadialMenuViewController::selectCategoryButton(int categoryTag) {
    // Only stores the tag and redraws; feeds, highlights and metrics are left to the caller.
    selectedCategoryTag_ = categoryTag;
    setNeedsDisplay();
}

void RadialMenuViewController::showFeedsForCategory(int categoryTag) {
    // Clears the feed choice and highlights, hides the ring, then reveals the new category's feeds
    // from the first pair.
    selectCategoryButton(categoryTag);
    selectedFeedTag_ = 0;
    highlighted_.fill(false);
    hideFeeds();
    animateTopicsCategory();
}

void RadialMenuViewController::hideFeeds() {
    feedVisible_.fill(false);
    setNeedsDisplay();
}

void RadialMenuViewController::hiliteFeed(int feedTag, bool withSound) {
    // Tags outside 400..411 are ignored, so a category tag passed here does nothing.
    int position = feedTag - kFeedTagBase;
    if (position < 0 || position >= kPositions)
        return;
    highlighted_[index(position)] = true;
    // Every highlight is appended, repeats included, so the list records the order of positions
    // crossed in a slide.
    sequenceHighlights_.push_back(position);
    if (withSound) {
        // Two players take turns so quick slides never cut a tap short.
        nextTapPlayer_ = !nextTapPlayer_;
        playSound(kTapSound);
    }
    setNeedsDisplay();
}

void RadialMenuViewController::unhiliteFeed(int feedTag) {
    int position = feedTag - kFeedTagBase;
    if (position < 0 || position >= kPositions)
        return;
    highlighted_[index(position)] = false;
    setNeedsDisplay();
}

void RadialMenuViewController::selectFeed(int feedTag) {
    // Clears every other highlight so only the newly selected feed stays lit.
    for (int i = 0; i < kPositions; ++i) {
        if (kFeedTagBase + i != feedTag)
            highlighted_[index(i)] = false;
    }
    selectedFeedTag_ = feedTag;
    hiliteFeed(feedTag);
}

void RadialMenuViewController::buttonSelected(PlumoraButton& button) {
    // Input is ignored while a sequence runs; interactive_ becomes true again only in closeMenu or
    // the next viewWillAppear.
    if (!interactive_)
        return;
    int tag = button.tag();
    // Tags 100 and 101 are categories; arriving again on the current category does nothing.
    if (tag >= kCategoryTagBase && tag < kCategoryTagBase + 2) {
        if (tag == selectedCategoryTag_)
            return;
        playSound(kTapSound);
        // Stores 0 or 1 as the last category so the next viewWillAppear restores it.
        platform::current().preferences().setObject(prefs::kLastTopicIndex,
                                                    Value(tag - kCategoryTagBase));
        // The tag is set before the metric so selectedCategory already names the new category;
        // showFeedsForCategory then sets the same tag again.
        selectCategoryButton(tag);
        recordMetric(kMenuPathPrefix + selectedCategory());
        showFeedsForCategory(tag);
    } else if (tag != selectedFeedTag_) {
        selectFeed(tag);
    }
}

void RadialMenuViewController::buttonUnselected(PlumoraButton& button) {
    if (!interactive_)
        return;
    int tag = button.tag();
    // Leaving a feed un-highlights it and forgets it as the current feed, so sliding back onto it
    // selects it again.
    if (tag >= kFeedTagBase && tag < kFeedTagBase + kPositions) {
        unhiliteFeed(tag);
        if (tag == selectedFeedTag_)
            selectedFeedTag_ = 0;
    }
}

void RadialMenuViewController::buttonActivated(PlumoraButton& button) {
    if (!interactive_)
        return;
    int tag = button.tag();
    // Only feed tags can activate; lifting on a category does nothing.
    if (tag < kFeedTagBase || tag >= kFeedTagBase + kPositions)
        return;
    const std::string& key = feedKey(tag - kFeedTagBase);
    // A disabled position never starts a sequence.
    if (key.find(kDisabled) != std::string::npos)
        return;
    if (key.find(kSelectAll) != std::string::npos) {
        startSelectAllSequence();
    } else {
        startFeedSequence(tag);
    }
}

// ---- Sequences ----

void RadialMenuViewController::startFeedSequence(int feedTag) {
    // Blocks further button input until closeMenu; the lifted feed is un-highlighted before the
    // sequence lights it again.
    interactive_ = false;
    unhiliteFeed(feedTag);
    sequenceHighlights_.clear();
    // Category and feed are copied now so the later steps use the values at the moment of the
    // lift.
    std::string category = selectedCategory();
    std::string feed = feedKey(feedTag - kFeedTagBase);
    std::weak_ptr<ui::ViewController> weakSelf = weak_from_this();
    // Wraps a one-shot timer that holds a weak reference; the step runs only while the controller
    // still exists.
    auto later = [weakSelf](double seconds, std::function<void(RadialMenuViewController&)> step) {
        return platform::ScopedTimer(platform::mainLoop().schedule(seconds, [weakSelf, step] {
            if (auto self = std::static_pointer_cast<RadialMenuViewController>(weakSelf.lock()))
                step(*self);
        }));
    };
    // Each step assigns the next timer to sequenceTimer_, replacing the one that just fired, so
    // cancelTimers stops whichever step is pending.
    sequenceTimer_ = later(kFeedStep, [later, category, feed,
                                       feedTag](RadialMenuViewController& self) {
        self.recordMetric(kMenuPathPrefix + category + "/" + feed);
        // The delegate is called at the first step, 0.2 s after the lift, and the feed is then lit
        // again without sound.
        self.callDelegate(feed);
        self.hiliteFeed(feedTag, false);
        self.sequenceTimer_ = later(kFeedStep, [later, feedTag](RadialMenuViewController& menu) {
            menu.unhiliteFeed(feedTag);
            menu.sequenceTimer_ =
                later(kFeedStep, [](RadialMenuViewController& last) { last.startExitAnimation(); });
        });
    });
}

void RadialMenuViewController::startSelectAllSequence() {
    interactive_ = false;
    // The index is reset so the first tick calls the delegate and lights the first position of the
    // order.
    selectAllIndex_ = 0;
    selectAllAnimationDone_ = false;
    highlighted_.fill(false);
    sequenceHighlights_.clear();
    std::weak_ptr<ui::ViewController> weakSelf = weak_from_this();
    // A repeating timer; selectAllStep cancels it after the last position.
    sequenceTimer_ = platform::ScopedTimer(platform::mainLoop().schedule(
        kSelectAllStep,
        [weakSelf] {
            if (auto self = std::static_pointer_cast<RadialMenuViewController>(weakSelf.lock()))
                self->selectAllStep();
        },
        true));
}

void RadialMenuViewController::selectAllStep() {
    const std::string& category = selectedCategory();
    const auto& order = selectAllOrderOf(category);
    // An empty feed tells callDelegate to filter by the whole category.
    if (selectAllIndex_ == 0)
        callDelegate({});
    if (selectAllIndex_ < static_cast<int>(order.size()))
        hiliteFeed(kFeedTagBase + order[static_cast<std::size_t>(selectAllIndex_)], false);
    ++selectAllIndex_;
    // With eleven positions, ticks 0 to 10 light order[0] to order[10]; after the eleventh tick
    // the index reaches 11 and the sequence ends.
    if (selectAllIndex_ < static_cast<int>(order.size()))
        return;
    // Cancelling inside the callback stops the repeats, and the exit animation starts at once
    // rather than after a further step.
    sequenceTimer_.cancel();
    selectAllAnimationDone_ = true;
    recordMetric(kMenuPathPrefix + category + "/all");
    startExitAnimation();
}

// The main screen's answer runs as a later task of the main loop; its end
// is reported there, where the closing is decided.
void RadialMenuViewController::callDelegate(const std::string& feed) {
    // Each call starts a new sequence number; answers and animation ends that carry an older
    // number are ignored.
    unsigned sequence = ++sequence_;
    // Both completion flags and the closed flag are reset, so the new sequence must see both of
    // its own events before closing.
    exitAnimationDone_ = false;
    dataRetrieved_ = false;
    closed_ = false;
    std::string category = selectedCategory();
    std::weak_ptr<ui::ViewController> weakSelf = weak_from_this();
    std::weak_ptr<RadialMenuDelegate> weakDelegate = delegate_;
    // The delegate is posted rather than called directly, so it runs only after the current step
    // has returned.
    platform::mainLoop().post([weakSelf, weakDelegate, feed, category, sequence] {
        // A delegate that is gone is skipped, but delegateReturned still runs so the menu can
        // still close.
        if (auto delegate = weakDelegate.lock()) {
            if (feed.empty())
                delegate->radialMenuDidFilterByCategory(category);
            else
                delegate->radialMenuDidFilterByFeed(feed, category);
        }
        if (auto self = std::static_pointer_cast<RadialMenuViewController>(weakSelf.lock()))
            self->delegateReturned(sequence);
    });
}

void RadialMenuViewController::delegateReturned(unsigned sequence) {
    // An answer from an older sequence is dropped.
    if (sequence != sequence_)
        return;
    dataRetrieved_ = true;
    // Closes only if the exit animation has already ended; otherwise exitAnimationFinished closes.
    if (exitAnimationDone_)
        closeMenu();
}

void RadialMenuViewController::startExitAnimation() {
    hideFeeds();
    highlighted_.fill(false);
    outlineVisible_ = true;
    outlineTurning_ = true;
    menuButtonShown_ = false;
    setNeedsDisplay();
    // Captures the sequence current when the animation starts; a later callDelegate makes this
    // animation's end stale.
    unsigned sequence = sequence_;
    std::weak_ptr<ui::ViewController> weakSelf = weak_from_this();
    exitTimer_ =
        platform::ScopedTimer(platform::mainLoop().schedule(kExitAnimation, [weakSelf, sequence] {
            if (auto self = std::static_pointer_cast<RadialMenuViewController>(weakSelf.lock()))
                self->exitAnimationFinished(sequence);
        }));
}

void RadialMenuViewController::exitAnimationFinished(unsigned sequence) {
    if (sequence != sequence_)
        return;
    // The outline shrinks to its closed size only when the animation ends.
    outlineSize_ = kOutlineClosedSize;
    exitAnimationDone_ = true;
    setNeedsDisplay();
    // Whichever of the two events comes second closes the menu.
    if (dataRetrieved_)
        closeMenu();
}

void RadialMenuViewController::closeMenu() {
    // closed_ makes any second call do nothing.
    if (closed_)
        return;
    closed_ = true;
    interactive_ = true;
    outlineTurning_ = false;
    auto navigation = navigationController();
    // Pops only while this menu is on top, so a screen pushed above it is left alone.
    if (navigation && navigation->topViewController().get() == this)
        navigation->popViewController(false);
}

// ---- Other buttons ----

void RadialMenuViewController::menuButtonClick() {
    // Closing with the menu button skips the delegate, and the timers are cancelled so no pending
    // step fires after the pop.
    cancelTimers();
    auto navigation = navigationController();
    if (navigation && navigation->topViewController().get() == this)
        navigation->popViewController(false);
}

void RadialMenuViewController::settingsButtonClick() {
    // The settings stack is built once and reused on later presses.
    if (!settingsNavigation_) {
        auto navigation = std::make_shared<ui::NavigationController>();
        navigation->setViewControllers({std::make_shared<VelmoSettingsViewController>()}, false);
        settingsNavigation_ = navigation;
    }
    // Presents only when nothing is presented already, so repeated presses do not stack.
    if (!presentedViewController())
        presentViewController(settingsNavigation_, true);
}

// ---- Touches, state and buttons ----

std::shared_ptr<PlumoraButton> RadialMenuViewController::buttonNamed(
    const std::string& name) const {
    const auto& all = categories();
    // Category names map to category buttons by index, and they are found even when the feeds are
    // hidden.
    for (std::size_t i = 0; i < all.size() && i < categoryButtons_.size(); ++i) {
        if (name == all[i])
            return categoryButtons_[i];
    }
    for (int i = 0; i < kPositions; ++i) {
        // A hidden feed is not under the finger.
        if (name == feedButtonName(i) && feedVisible_[index(i)])
            return feedButtons_[index(i)];
    }
    // An unknown name or a hidden feed gives no button.
    return nullptr;
}

void RadialMenuViewController::touch(ui::TouchPhase phase, const std::string& buttonUnderFinger) {
    auto under = buttonNamed(buttonUnderFinger);
    // The button under the finger at touch-down owns the whole touch; later phases go to it
    // together with whatever is under the finger, which may be null.
    if (phase == ui::TouchPhase::Began)
        touchOwner_ = under;
    // A touch that began off the buttons belongs to none of them.
    auto owner = touchOwner_;
    if (!owner)
        return;
    owner->touchEvent(phase, under);
    if (phase == ui::TouchPhase::Ended)
        touchOwner_.reset();
}

ui::RingMenuState RadialMenuViewController::ringMenuState() const {
    ui::RingMenuState state;
    const auto& all = categories();
    for (std::size_t i = 0; i < all.size(); ++i) {
        ui::RingButtonState button;
        button.name = all[i];
        button.title = feedTitle(all[i]);
        // A category counts as selected when its tag offset equals its index, and its image
        // switches between the _press and _rest names.
        bool selected = kCategoryTagBase + static_cast<int>(i) == selectedCategoryTag_;
        button.selected = selected;
        button.image = all[i] + (selected ? "_press.png" : "_rest.png");
        state.centre.push_back(std::move(button));
    }
    for (int i = 0; i < kPositions; ++i) {
        const std::string& key = feedKey(i);
        ui::RingButtonState button;
        button.name = feedButtonName(i);
        button.title = feedTitle(key);
        button.visible = feedVisible_[index(i)];
        button.highlighted = highlighted_[index(i)];
        button.enabled = key.find(kDisabled) == std::string::npos;
        // The image name is the feed key with a suffix, e.g. "weather_rest.png" for an unlit
        // weather position.
        button.image = key + (button.highlighted ? "_press.png" : "_rest.png");
        state.ring.push_back(std::move(button));
    }
    state.background = "radial_" + selectedCategory() + "_bckg.png";
    state.outlineVisible = outlineVisible_;
    state.outlineTurning = outlineTurning_;
    // A hidden outline reports size 0.
    state.outlineSize = outlineVisible_ ? outlineSize_ : 0;
    state.interactive = interactive_;
    return state;
}

std::vector<ui::ButtonInfo> RadialMenuViewController::buttons() const {
    std::vector<ui::ButtonInfo> all;
    // The close entry disappears once the exit animation starts, and both entries are disabled
    // while a sequence runs.
    if (menuButtonShown_)
        all.emplace_back("menu", interactive_, "Close");
    all.emplace_back("settings", interactive_, "Settings");
    return all;
}

bool RadialMenuViewController::pressButton(const std::string& name) {
    // While a sequence runs, presses are refused and return false.
    if (!interactive_)
        return false;
    // "menu" counts only while it is shown; any other name returns false.
    if (name == "menu" && menuButtonShown_) {
        menuButtonClick();
    } else if (name == "settings") {
        settingsButtonClick();
    } else {
        return false;
    }
    return true;
}

}  // namespace velmo
