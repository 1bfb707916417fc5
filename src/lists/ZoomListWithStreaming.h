#pragma once

// A list screen that grows: pulling past the top asks the data source for
// newer stories, reaching the end asks for older ones, and the answers'
// rows are inserted into the shown rows (or the whole list reloads when the
// counts do not agree). Needs a WovenArticleStreamingDataSource; with any
// other data source it is a plain list.
//
// The two controls are part of the screen's model (installed, visible,
// animating) so a backend can draw them and a test can read them. Each
// request carries an id; an answer with another id (an older request, or
// none) only stops the control's animation. More rows are not asked for once
// the list holds over 100 stories, nor after an answer that says there are
// no more, until the list reloads.
//
// Main run loop only.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "Classes/Database/ContentItemDAO.h"
#include "lists/ZoomList.h"

namespace velmo {

class WovenArticleStreamingDataSource;

class ZoomListWithStreaming : public ZoomList {
  public:
    // More rows are not asked for once the list holds more stories than this.
    static constexpr std::size_t kMaximumStories = 100;

    explicit ZoomListWithStreaming(std::shared_ptr<DataSource> dataSource = nullptr);
    ~ZoomListWithStreaming() override;

    std::string className() const override { return "ZoomListWithStreaming"; }

    // Whether the list offers each control; read when its view loads.
    bool isPullToRefreshEnabled = true;
    bool isInfiniteScrollingEnabled = true;

    void viewDidLoad() override;
    // Shows the rows again, then resets both controls.
    void reload(bool animated) override;

    // Observes the data source's answers and installs the controls the list
    // and the streaming configuration allow (once).
    void initializeContentStreaming();
    // Stops both controls, shows or hides them (shouldDisplayContentStreamingUI),
    // forgets both request ids and allows more rows again.
    void resetContentStreaming();
    // Resets, removes the controls and stops observing (also the network).
    void cleanupContentStreaming();

    // The data source's answers.
    void pullToRefreshFinished(const std::optional<ContentItemList>& items, std::int32_t requestId);
    void infiniteScrollingFinished(const std::optional<ContentItemList>& items, bool moreItems,
                                   std::int32_t requestId);
    // Inserts the rows at these indexes of the section for new content in
    // one batch when the counts agree; reloads the whole list otherwise.
    void insertNewContentItems(const std::set<std::size_t>& indexes);

    // A request of either kind is under way.
    bool isBusyContentStreaming() const { return pullRequestId_ != 0 || moreRequestId_ != 0; }
    bool noMoreItems() const { return noMoreItems_; }
    std::int32_t pullToRefreshRequestId() const { return pullRequestId_; }
    std::int32_t infiniteScrollingRequestId() const { return moreRequestId_; }
    // The rows last inserted in one batch.
    const std::set<std::size_t>& lastInsertedRows() const { return lastInsertedRows_; }

    // ---- ListContent ----
    // The pull action and the more-rows action.
    void pullToRefresh() override;
    void scrolledToEnd() override;
    ui::StreamingControlState pullToRefreshControl() const override { return pull_; }
    ui::StreamingControlState infiniteScrollingControl() const override { return more_; }
    std::size_t rowInsertionCount() const override { return insertions_; }

  protected:
    // Hooks for the story lists.
    virtual int sectionForNewContent() const { return 0; }
    virtual bool shouldDisplayContentStreamingUI() const { return true; }
    virtual void configurePullToRefreshView() {}
    virtual void configureInfiniteScrollingView() {}
    virtual void didBeginPullToRefresh() {}
    virtual void didFinishPullToRefresh() {}
    virtual void didBeginInfiniteScrolling() {}
    virtual void didFinishInfiniteScrolling() {}

    std::shared_ptr<WovenArticleStreamingDataSource> streamingDataSource() const;

  private:
    void networkChanged();
    // The data source's row counts as the list now shows them.
    void rememberShownRows();
    // Resets the controls; `redraw` tells the backend.
    void resetControls(bool redraw);

    ui::StreamingControlState pull_;
    ui::StreamingControlState more_;
    std::int32_t pullRequestId_ = 0;
    std::int32_t moreRequestId_ = 0;
    bool noMoreItems_ = false;
    std::vector<int> shownRows_;  // per section
    std::set<std::size_t> lastInsertedRows_;
    std::size_t insertions_ = 0;
    platform::ObserverRegistration networkObservation_;
    platform::ObserverRegistration pullObservation_;
    platform::ObserverRegistration moreObservation_;
};

}  // namespace velmo
