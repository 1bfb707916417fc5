#pragma once

// The loading screens shown while the start (or a refresh) waits for data.
// The application delegate passes download progress to updateProgress();
// a backend draws what loadingState() describes.

#include <functional>
#include <optional>
#include <string>

#include "platform/ui/LoadingContent.h"
#include "platform/ui/ViewController.h"

namespace velmo {

// A plain loading screen; it ignores progress and shows a spinner.
class LoadingViewController : public ui::ViewController, public ui::LoadingContent {
  public:
    std::string className() const override { return "LoadingViewController"; }
    ui::LoadingContent* loadingContent() override { return this; }
    ui::LoadingState loadingState() const override;
    // The fraction of the download received (may be negative when the
    // download announces no length).
    virtual void updateProgress(float /*fraction*/) {}
};

// A loading screen with a progress bar, hidden at 0 until the first update.
class ProgressIndicatorLoadingViewController : public LoadingViewController {
  public:
    std::string className() const override { return "ProgressIndicatorLoadingViewController"; }
    ui::LoadingState loadingState() const override;
    void updateProgress(float fraction) override;

    bool progressBarHidden() const { return progressBarHidden_; }
    float progress() const { return progress_; }

  private:
    bool progressBarHidden_ = true;
    float progress_ = 0;
};

}  // namespace velmo
