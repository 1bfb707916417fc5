#pragma once

// The full-screen player that ad clicks and rich-media ads open a video
// in: a screen whose web view plays the address (web addresses only),
// presented over the front-most screen and closed with its "Done" button.

#include <memory>
#include <string>
#include <vector>

#include "bridge/WebViewController.h"
#include "platform/ui/ButtonContent.h"

namespace velmo {

class QXBMoviePlayer : public WebViewController, public ui::ButtonContent {
  public:
    std::string className() const override { return "QXBMoviePlayer"; }

    // Presents a player for the address; none when it is not a web address
    // or there is no screen to present from.
    static std::shared_ptr<QXBMoviePlayer> play(const std::string& url);

    const std::string& videoURL() const { return url_; }

    std::vector<ui::ButtonInfo> buttons() const override { return {{"Done", true}}; }
    bool pressButton(const std::string& name) override;

  private:
    std::string url_;
};

}  // namespace velmo
