#pragma once

// The read-later fixture with every share channel configured (templates for
// mail, text messages and tweets), the sample backend's Twitter API as the
// platform's, and a story to share.

#include <memory>
#include <string>
#include <vector>

#include "Classes/Database/ContentItem.h"
#include "ReadLaterFixture.h"
#include "lists/ViewerMenus.h"
#include "platform/Value.h"

namespace velmo::testing {

class ShareTest : public ReadLaterTest {
  protected:
    void SetUp() override;

    // The configuration with the named top-level sections left out.
    void configureWithout(const std::vector<std::string>& missing);
    // The sample account on the device, and the consumer the backend knows.
    void addSampleTwitterAccount(const std::string& username = "velmoreader");
    static std::shared_ptr<ContentItem> story(const std::string& title, bool withSource = true);

    ViewerMenuRequest requestFor(const char* menuClass, std::shared_ptr<ContentItem> item);
    // The captions of the action sheet on screen; empty without one.
    std::vector<std::string> sheetButtons();
    // The metric paths recorded since the metrics page got ready.
    std::vector<std::string> recordedPaths();
    // What reached the sample Twitter API, in order: "METHOD path".
    std::vector<std::string> twitterCalls();

    std::shared_ptr<platform::HeadlessWebView> metricsPage_;
};

}  // namespace velmo::testing
