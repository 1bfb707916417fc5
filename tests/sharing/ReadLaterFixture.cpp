/*
 * Prepares each read-later test: a running sample backend, configuration pointing Instapaper and
 * Pocket at its paths, registered preference defaults, a FakeApplication as the application
 * services, and a titled root screen on a visible key window. Tests then use expectAlert to check
 * and dismiss alerts, and lastArrived to read what the backend received.
 */
#include "ReadLaterFixture.h"

#include "qxkernel/Utility/QXConfigManager.h"
#include "sharing/EmailMeUserDefaults.h"
#include "sharing/InstapaperUserDefaults.h"
#include "sharing/PocketUserDefaults.h"

namespace velmo::testing {

void ReadLaterTest::SetUp() {
    HeadlessTest::SetUp();
    backend_ = std::make_unique<SampleBackend>();
    ASSERT_TRUE(backend_->running());
    ASSERT_TRUE(QXConfigManager::configureWithDictionary(Dictionary{
        {"Instapaper", Dictionary{{"ServiceURL", Value(backend_->url("/instapaper"))},
                                  {"Attribution", "Saved from Velmo"}}},
        {"Pocket", Dictionary{{"ServiceURL", Value(backend_->url("/pocket"))},
                              {"APIKey", "velmo-sample-pocket-key"}}},
        {"EmailToMe", Dictionary{}},
    }));
    EmailMeUserDefaults::registerDefaultValues();
    InstapaperUserDefaults::registerDefaultValues();
    PocketUserDefaults::registerDefaultValues();
    application_ = std::make_shared<FakeApplication>();
    ApplicationServices::install(application_);
    root_ = std::make_shared<ui::ViewController>();
    root_->title = "Story";
    platform().window().setRootViewController(root_);
    platform().window().makeKeyAndVisible();
    runUntilIdle();
}

void ReadLaterTest::expectAlert(const std::string& title, const std::string& message,
                                const std::string& button) {
    auto alert = host().currentAlert();
    ASSERT_TRUE(alert) << "no alert; expected " << message;
    EXPECT_EQ(alert->title, title);
    EXPECT_EQ(alert->message, message);
    ASSERT_TRUE(host().pressAlertButton(button));
    runUntilIdle();
}

Dictionary ReadLaterTest::lastArrived(const std::string& service) {
    Value state = backend_->describe(service);
    const Array* arrived = state["arrived"].array();
    // Returns an empty dictionary when the backend recorded nothing, which tests use to show that
    // no request went out.
    if (!arrived || arrived->empty())
        return {};
    Dictionary items;
    // Each item is a [name, value] pair, so [["username","nopass"]] at path
    // /instapaper/api/authenticate yields {username: nopass, _path: /instapaper/api/authenticate}.
    if (const Array* pairs = arrived->back()["items"].array()) {
        for (const Value& pair : *pairs)
            items.set(pair[0].stringValue(), pair[1]);
    }
    items.set("_path", arrived->back()["path"]);
    return items;
}

}  // namespace velmo::testing
