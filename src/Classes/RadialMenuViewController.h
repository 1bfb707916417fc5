#pragma once

// The content navigator: two category buttons ("topics", "shows") and a
// ring of twelve feed positions around them. The finger slides over the
// buttons (PlumoraButton); arriving on a category shows its feeds, lifting
// on a feed tells the main screen which feed to list (or, on "selectall",
// the whole category), plays a short closing sequence and closes the menu
// once both the main screen's answer and the animation are done.
//
//   feed sequence        lift; +0.2 s metric "/Menu/<category>/<feed>",
//                        the delegate, the feed highlighted; +0.4 s
//                        un-highlighted; +0.6 s exit animation (0.5 s)
//   select-all sequence  every 0.1 s the next position of the category's
//                        reveal order highlighted (the delegate at the
//                        first); after the eleventh the metric
//                        "/Menu/<category>/all" and the exit animation
//
// The main screen's answer runs as a task of its own on the main loop, and
// the closing is decided there, so the menu closes exactly once. Sounds
// ("tap", alternating two players, and "multitap") play while the stored
// "SOUNDS" reads true. The category chosen last is stored as
// "lastTopicIndex" and shown at the next opening. Main run loop only.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "Classes/PlumoraButton.h"
#include "platform/RunLoop.h"
#include "platform/ui/ButtonContent.h"
#include "platform/ui/RingMenuContent.h"
#include "platform/ui/ViewController.h"

namespace velmo {

class DataSource;
class RadialMenuDelegate;

class RadialMenuViewController : public ui::ViewController,
                                 public ui::RingMenuContent,
                                 public ui::ButtonContent,
                                 public PlumoraButtonDelegate {
  public:
    static constexpr const char* kInterfaceFile = "RadialMenuViewController";
    static constexpr int kPositions = 12;
    static constexpr int kCategoryTagBase = 100;
    static constexpr int kFeedImageTagBase = 200;
    static constexpr int kHighlightTagBase = 300;
    static constexpr int kFeedTagBase = 400;
    // Outline sizes (points): full while the feeds show, small once closed.
    static constexpr double kOutlineFullSize = 306;
    static constexpr double kOutlineClosedSize = 52;
    static constexpr const char* kTapSound = "tap";
    static constexpr const char* kMultiTapSound = "multitap";

    RadialMenuViewController(std::weak_ptr<RadialMenuDelegate> delegate,
                             std::shared_ptr<DataSource> content = nullptr);
    ~RadialMenuViewController() override;

    std::string className() const override { return kInterfaceFile; }

    // Cleared when the main screen goes.
    void setDelegate(std::weak_ptr<RadialMenuDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // ---- Data ----
    static const std::vector<std::string>& categories();
    // The twelve feed keys of the category, by ring position.
    static const std::array<std::string, kPositions>& feedsOf(const std::string& category);
    // The reveal order of the select-all sequence (positions).
    static const std::vector<int>& selectAllOrderOf(const std::string& category);
    // What the reader reads for a feed key.
    static std::string feedTitle(const std::string& key);

    const std::string& selectedCategory() const;
    int selectedCategoryTag() const { return selectedCategoryTag_; }
    bool isFeedVisible(int position) const { return feedVisible_[index(position)]; }
    bool isFeedHighlighted(int position) const { return highlighted_[index(position)]; }
    bool isInteractive() const { return interactive_; }
    bool isOutlineVisible() const { return outlineVisible_; }
    double outlineSize() const { return outlineSize_; }
    bool isMenuButtonShown() const { return menuButtonShown_; }
    // Positions highlighted since the last sequence began, in order.
    const std::vector<int>& sequenceHighlights() const { return sequenceHighlights_; }

    // ---- Buttons (PlumoraButtonDelegate) ----
    void buttonSelected(PlumoraButton& button) override;
    void buttonUnselected(PlumoraButton& button) override;
    void buttonActivated(PlumoraButton& button) override;
    // Closes the menu without choosing.
    void menuButtonClick();
    void exitRadialMenu() { menuButtonClick(); }
    // Presents the settings (its own navigation stack) modally.
    void settingsButtonClick();

    void showFeedsForCategory(int categoryTag);
    void hideFeeds();
    void selectCategoryButton(int categoryTag);
    void hiliteFeed(int feedTag, bool withSound = true);
    void unhiliteFeed(int feedTag);
    void selectFeed(int feedTag);

    // ---- What backends draw and automation presses ----
    ui::RingMenuState ringMenuState() const override;
    void touch(ui::TouchPhase phase, const std::string& buttonUnderFinger) override;
    // "menu" (close) while shown, and "settings".
    std::vector<ui::ButtonInfo> buttons() const override;
    bool pressButton(const std::string& name) override;
    // Touch names: the category ("topics", "shows") or "feed<N>" for ring
    // position N.
    static std::string feedButtonName(int position);

  private:
    static std::size_t index(int position) {
        return static_cast<std::size_t>(position < 0 ? 0 : position % kPositions);
    }
    std::shared_ptr<PlumoraButton> buttonNamed(const std::string& name) const;
    const std::string& feedKey(int position) const;
    void playSound(const char* name);
    void recordMetric(const std::string& path);
    void cancelTimers();
    void startFeedSequence(int feedTag);
    void startSelectAllSequence();
    void selectAllStep();
    void callDelegate(const std::string& feed);
    void delegateReturned(unsigned sequence);
    void startExitAnimation();
    void exitAnimationFinished(unsigned sequence);
    void closeMenu();
    void animateTopicsCategory();

    std::weak_ptr<RadialMenuDelegate> delegate_;
    std::shared_ptr<ui::ViewController> settingsNavigation_;

    std::array<std::shared_ptr<PlumoraButton>, 2> categoryButtons_;
    std::array<std::shared_ptr<PlumoraButton>, kPositions> feedButtons_;
    std::shared_ptr<PlumoraButton> touchOwner_;

    int selectedCategoryTag_ = kCategoryTagBase;
    int selectedFeedTag_ = 0;
    std::array<bool, kPositions> feedVisible_{};
    std::array<bool, kPositions> highlighted_{};
    std::vector<int> sequenceHighlights_;
    bool interactive_ = true;
    bool outlineVisible_ = false;
    bool outlineTurning_ = false;
    double outlineSize_ = kOutlineFullSize;
    bool menuButtonShown_ = true;

    platform::ScopedTimer revealTimer_;
    int revealIndex_ = 0;
    platform::ScopedTimer sequenceTimer_;
    platform::ScopedTimer exitTimer_;
    int selectAllIndex_ = 0;

    // Which sequence the flags belong to: a late answer of an earlier
    // sequence never closes a later one.
    unsigned sequence_ = 0;
    bool selectAllAnimationDone_ = false;
    bool exitAnimationDone_ = false;
    bool dataRetrieved_ = false;
    bool closed_ = false;
    bool nextTapPlayer_ = false;
};

}  // namespace velmo
