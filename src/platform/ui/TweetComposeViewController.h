#pragma once

// The platform's tweet composer: the text the reader may change, the links
// and images added to it, and the two ways out: "send" posts the tweet with
// the device's first Twitter account (statuses/update, the links after the
// text) and "cancel" drops it. Whoever presented it hears the result once
// and dismisses it. It can be used only when the device has a Twitter
// account (canSendTweet). Main run loop only.

#include <functional>
#include <string>
#include <vector>

#include "platform/Value.h"
#include "platform/ui/ButtonContent.h"
#include "platform/ui/FormContent.h"
#include "platform/ui/ViewController.h"

namespace velmo::ui {

class TweetComposeViewController : public ViewController, public ButtonContent, public FormContent {
  public:
    enum class Result { Cancelled = 0, Done = 1 };

    std::string className() const override { return "TWTweetComposeViewController"; }

    static bool canSendTweet();

    void setInitialText(std::string text) { text_ = std::move(text); }
    const std::string& text() const { return text_; }
    void addURL(std::string url) { urls_.push_back(std::move(url)); }
    const std::vector<std::string>& urls() const { return urls_; }
    void addImage(Bytes image) { images_.push_back(std::move(image)); }
    const std::vector<Bytes>& images() const { return images_; }

    std::function<void(Result)> completionHandler;

    // "cancel" and "send".
    std::vector<ButtonInfo> buttons() const override;
    bool pressButton(const std::string& name) override;
    // One field, "tweet", with the links as notes.
    FormState formState() const override;
    bool setFieldValue(const std::string& name, const std::string& value) override;

  private:
    void finish(Result result);

    std::string text_;
    std::vector<std::string> urls_;
    std::vector<Bytes> images_;
    bool finished_ = false;
};

}  // namespace velmo::ui
