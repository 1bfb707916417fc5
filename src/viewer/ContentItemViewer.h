#pragma once

// A web screen that shows one content item: previous and next (a control and
// swipes), mail links and the page's action links, share and save, the
// metric path, the ad area, and the application's background and foreground.
//
// Previous and next are asked of the viewer delegate, which decides what the
// screen shows next: a list's data source, or (for the template screens) the
// screen itself. Each move starts a short push animation of the page; moves
// asked for while it runs are ignored.
//
// Main run loop only.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "ads/AdEnabledWebViewController.h"
#include "lists/ArticleViewer.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"
#include "platform/Value.h"
#include "platform/ui/ButtonContent.h"
#include "viewer/MailtoLink.h"

namespace velmo {

class ContentItem;
class ContentItemViewer;
class QenvoMailComposeViewController;
enum class MailComposeResult;

// Told when the reader asks for the next or the previous story.
class ContentItemViewerDelegate {
  public:
    virtual ~ContentItemViewerDelegate() = default;
    virtual void viewerDidPressNextButton(ContentItemViewer& viewer) = 0;
    virtual void viewerDidPressPreviousButton(ContentItemViewer& viewer) = 0;
};

class ContentItemViewer : public AdEnabledWebViewController,
                          public ArticleViewer,
                          public ui::ButtonContent {
  public:
    static constexpr const char* kConfigSection = "ContentItemViewer";
    static constexpr double kDefaultSegmentWidth = 40;
    // How long the push animation of a move takes.
    static constexpr double kTransitionDuration = 0.3;
    static constexpr const char* kMailFailedMessage = "Unable to send email. Please try again.";

    ContentItemViewer();
    ~ContentItemViewer() override;

    std::string className() const override { return "ContentItemViewer"; }

    // --- The item ---------------------------------------------------------

    const std::shared_ptr<ContentItem>& contentItem() const { return contentItem_; }
    // Also takes the item's ad keywords (else its parent's) and title.
    void setContentItem(std::shared_ptr<ContentItem> item) override;
    // The section "ContentItemViewer" (empty when absent).
    const Dictionary& config() const { return config_; }

    // --- Previous and next --------------------------------------------------

    void setViewerDelegate(std::weak_ptr<ContentItemViewerDelegate> delegate);
    // A list's data source answers previous and next.
    void setViewerDelegate(std::weak_ptr<DataSource> dataSource) override;
    virtual std::shared_ptr<ContentItemViewerDelegate> viewerDelegate() const;

    void setPreviousEnabled(bool enabled) override;
    void setNextEnabled(bool enabled) override;
    bool previousEnabled() const { return previousEnabled_; }
    bool nextEnabled() const { return nextEnabled_; }
    bool isTransitioning() const { return transitioning_; }

    // The two-segment control (0 previous, 1 next), images "previous.png"
    // and "next.png", tinted by "PrevNextTintColor" (clear when absent),
    // each segment "PrevNextWidth" points wide.
    struct PaginationControl {
        std::string previousImage = "previous.png";
        std::string nextImage = "next.png";
        std::optional<std::string> tintColor;
        double segmentWidth = kDefaultSegmentWidth;
    };
    const PaginationControl& paginationControl() const { return paginationControl_; }
    bool paginationControlVisible = true;

    // The reader's gestures. Swipes exist only on story items ("detail",
    // "generic_detail"); a left swipe asks for the next story, a right one
    // for the previous, each only when that way is enabled.
    bool hasSwipeRecognizers() const;
    void swipeLeft();
    void swipeRight();
    // A segment of the control (0 previous, 1 next): stops any load first.
    void paginationControlPressed(int segment);

    // The reader's buttons by name: "previous" and "next" (the control, or
    // the swipes when the control is hidden).
    std::vector<ui::ButtonInfo> buttons() const override;
    bool pressButton(const std::string& name) override;

    // --- Ad area and metrics ------------------------------------------------

    // The explicit ad area, else the key of the item or of its nearest
    // ancestor that has one.
    void setAdArea(std::optional<std::string> area) { adArea_ = std::move(area); }
    virtual std::optional<std::string> adArea() const;
    // "detail", or "<metricsBasePath>/detail".
    virtual std::string metricString() const;
    // Records a content view (the template screens record none here: their
    // pages report their own).
    virtual void recordMetric(const std::string& path);
    // Class-wide, empty by default.
    static const std::string& metricsBasePath();
    static void setMetricsBasePath(std::string path);

    // --- Menus --------------------------------------------------------------

    // The phone share menu for the item (the current one when none), of the
    // screen's share section.
    virtual void shareAction(std::shared_ptr<ContentItem> item);
    // The section the share menu is made for: "Article" here.
    virtual std::string shareSectionName() const;
    virtual void shareActionWithParams(const Dictionary& params);
    // The save menu for the item (the current one when none).
    virtual void saveAction(std::shared_ptr<ContentItem> item);

    // --- Links --------------------------------------------------------------

    // Mail links and the page's action links come first; everything else
    // goes to the web screen (bridge URLs, then the link policy).
    bool shouldStartLoad(platform::WebView& webView, const std::string& url,
                         platform::NavigationType type) override;
    // Presents a mail composer filled from the link; a link with more than
    // one "?" shows nothing.
    void mailtoWithRequest(const std::string& url);
    // The composer shown for the last mail link while it is up.
    std::shared_ptr<QenvoMailComposeViewController> mailComposer() const { return mailComposer_; }

    // --- Lifecycle ----------------------------------------------------------

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

  protected:
    enum class Direction { Previous, Next };

    // The application came back (before it is active again) or went away.
    virtual void applicationWillEnterForeground();
    virtual void applicationDidEnterBackground() {}
    // The item changed; screens with a title or bar refresh them.
    virtual void contentItemDidChange();
    // Stores the page's font size after a font link ("SavedFontSize").
    void rememberPageFontSize();
    // Records a content view through the metrics page (when there is one).
    static void recordContentView(const std::string& path);
    // Evaluates a script in the page; nothing without a web view.
    void evaluateInPage(const std::string& script);
    // A move the reader asked for: ignored while one runs or without a
    // delegate; otherwise the animation starts and the delegate is asked.
    void requestMove(Direction direction);

  private:
    void startTransition();
    void mailComposerFinished(QenvoMailComposeViewController& composer, MailComposeResult result);
    std::shared_ptr<ContentItemViewer> self();

    std::shared_ptr<ContentItem> contentItem_;
    Dictionary config_;
    PaginationControl paginationControl_;
    std::weak_ptr<ContentItemViewerDelegate> viewerDelegate_;
    // The adapter that lets a data source be the delegate.
    std::shared_ptr<ContentItemViewerDelegate> ownedDelegate_;
    std::optional<std::string> adArea_;
    bool previousEnabled_ = false;
    bool nextEnabled_ = false;
    bool transitioning_ = false;
    platform::ScopedTimer transitionTimer_;
    std::shared_ptr<QenvoMailComposeViewController> mailComposer_;
    platform::ObserverRegistration foregroundObservation_;
    platform::ObserverRegistration backgroundObservation_;
};

}  // namespace velmo
