#pragma once

// The cell of a list's ad row (zone "list"): asks for a banner when the list
// shows the row, fades it in centred when it arrives, and falls back to the
// zone's offline image when the first request fails. Later banners replace
// the one shown (and the offline image). Ad rows cannot be selected.
//
// Requests are at least 2 seconds apart per cell. Destroying the cell (or
// teardown()) clears the delegate of every ad view it made and cancels
// their requests and fades.

#include <memory>
#include <optional>
#include <string>

#include "ads/QenvoAdView.h"
#include "platform/ui/View.h"

namespace velmo {

class StandardBannerAdTableViewCell
    : public QenvoAdViewDelegate,
      public std::enable_shared_from_this<StandardBannerAdTableViewCell> {
  public:
    static constexpr double kRequestSpacing = 2.0;
    static constexpr double kFadeDuration = 0.5;
    // The banner size asked for when the configuration names none.
    static constexpr AdSize kBannerSize{300, 50};

    // `bounds`: the cell's size (its content view fills it).
    static std::shared_ptr<StandardBannerAdTableViewCell> create(ui::Rect bounds);
    ~StandardBannerAdTableViewCell() override;
    StandardBannerAdTableViewCell(const StandardBannerAdTableViewCell&) = delete;
    StandardBannerAdTableViewCell& operator=(const StandardBannerAdTableViewCell&) = delete;

    // The list calls this when it shows the row (section: the list's ad
    // section; keywords: its root item's ad keywords).
    void requestAnAdForAreaName(const std::string& section, const std::string& keywords);
    // Keeps the banner centred after the cell changed size.
    void layoutSubviews();
    bool isSelectable() const { return false; }

    // Moves the view to the middle of the content view (whole points).
    void centerViewInCell(ui::View& view) const;
    // Shows the view and fades it in when it is transparent; the completion
    // runs when it is fully shown.
    void animateFadeIn(ui::View& view, std::function<void()> completion);

    void teardown();

    const std::shared_ptr<ui::View>& contentView() const { return contentView_; }
    std::shared_ptr<QenvoAdView> banner() const { return banner_; }
    std::shared_ptr<QenvoAdView> pendingAd() const { return pendingAd_; }
    std::shared_ptr<ui::View> offlineImageView() const { return offlineImageView_; }

    // QenvoAdViewDelegate
    void adViewDidReceiveAd(QenvoAdView& adView) override;
    void adViewDidFailToReceiveAd(QenvoAdView& adView, int errorCode) override;

  private:
    explicit StandardBannerAdTableViewCell(ui::Rect bounds);
    void showBanner(const std::shared_ptr<QenvoAdView>& ad);

    std::shared_ptr<ui::View> contentView_;
    std::shared_ptr<QenvoAdView> banner_;
    std::shared_ptr<QenvoAdView> pendingAd_;
    // Banners fading in, kept until they take the banner's place.
    std::shared_ptr<QenvoAdView> arrivingAd_;
    std::shared_ptr<ui::View> offlineImageView_;
    std::optional<double> lastRequestTime_;
};

}  // namespace velmo
