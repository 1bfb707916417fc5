/*
 * Builds on the read-later setup for share-menu tests: full configuration with optional sections
 * dropped, installed share and save menus, the platform's Twitter accounts pointed at the backend,
 * and a metrics page that is primed and then cleared. Helpers build sample stories and menu
 * requests, and read back the action sheet's buttons, the content-view paths recorded by metrics
 * scripts, and the Twitter calls the backend saw.
 */
#include "ShareFixture.h"

#include "Classes/ReadLaterSaveMenu.h"
#include "Classes/ShareMenu.h"
#include "platform/headless/HeadlessWebView.h"
#include "qxkernel/Metrics/QXMetrics.h"
#include "qxkernel/Utility/QXConfigManager.h"

namespace velmo::testing {

namespace {

// Wraps one message template under Messages.Article, matching the section name that requestFor
// sets.
Dictionary messages(Dictionary entry) {
    return Dictionary{{"Messages", Dictionary{{"Article", Value(std::move(entry))}}}};
}

}  // namespace

void ShareTest::SetUp() {
    ReadLaterTest::SetUp();
    // An empty list keeps every section.
    configureWithout({});
    ShareMenu::install();
    ReadLaterSaveMenu::install();
    platform().twitterAccounts().setApiBase(backend_->url("/twitter"));

    auto metrics = QXMetrics::instance();
    ASSERT_TRUE(metrics);
    metricsPage_ = std::dynamic_pointer_cast<platform::HeadlessWebView>(metrics->webView());
    ASSERT_TRUE(metricsPage_);
    // Answering the load probe with yes and advancing past the probe interval lets metrics treat
    // the page as ready. Clearing the records afterwards leaves only scripts caused by the test.
    metricsPage_->answerScript("metricsFunctionsLoaded();", std::string("yes"));
    advance(QXMetrics::kProbeInterval + 0.5);
    metricsPage_->clearRecords();
}

// Rebuilds the whole configuration on each call, so sections removed by an earlier call come back.
void ShareTest::configureWithout(const std::vector<std::string>& missing) {
    Dictionary config{
        {"Instapaper", Dictionary{{"ServiceURL", Value(backend_->url("/instapaper"))},
                                  {"Attribution", "Saved from Velmo"}}},
        {"Pocket", Dictionary{{"ServiceURL", Value(backend_->url("/pocket"))},
                              {"APIKey", "velmo-sample-pocket-key"}}},
        {"EmailToMe", Dictionary{}},
        {"Email", messages(Dictionary{{"Subject", "Velmo: __TITLE__"},
                                      {"Body", "<b>__TITLE__</b> __LINK__"}})},
        {"TextMessage", messages(Dictionary{{"Message", "__TITLE__ __LINK__"}})},
        {"Twitter", messages(Dictionary{{"Message", "__TITLE__ via @velmo_news"}})},
        {"Metrics", Dictionary{{"MetricsHTML", "https://metrics.example/m.html"}}},
    };
    for (const auto& section : missing)
        config.remove(section);
    ASSERT_TRUE(QXConfigManager::configureWithDictionary(config));
}

void ShareTest::addSampleTwitterAccount(const std::string& username) {
    auto& accounts = platform().twitterAccounts();
    accounts.setConsumer("velmo-sample-consumer", "velmo-sample-consumer-secret");
    // Ids count up from the current number of accounts, so a second account gets twitter-2.
    accounts.addAccount({"twitter-" + std::to_string(accounts.accounts().size() + 1), username},
                        "velmo-sample-token", "velmo-sample-token-secret");
}

std::shared_ptr<ContentItem> ShareTest::story(const std::string& title, bool withSource) {
    auto item = std::make_shared<ContentItem>();
    item->setTitle(title);
    item->setDigest("digest-" + title);
    auto detail = std::make_shared<ContentItemDetail>();
    // Without withSource, the detail carries no source URL.
    if (withSource)
        detail->setSourceUrl("https://example.test/" + title);
    item->setDetail(detail);
    return item;
}

ViewerMenuRequest ShareTest::requestFor(const char* menuClass, std::shared_ptr<ContentItem> item) {
    ViewerMenuRequest request;
    request.menuClass = menuClass;
    request.item = std::move(item);
    request.sectionName = "Article";
    request.viewController = root_;
    // Only the save action sheet gets the Save base path; every other menu class is filed under
    // Share, as in /Story/Share.
    request.metricsBasePath =
        std::string("/Story/") +
        (menuClass == std::string(viewer_menus::kSaveActionSheet) ? "Save" : "Share");
    request.buttonTitles = {"Share by Email", "Post to Twitter", "Post to Facebook"};
    return request;
}

std::vector<std::string> ShareTest::sheetButtons() {
    auto alert = host().currentAlert();
    if (!alert || alert->style != ui::Alert::Style::ActionSheet)
        return {};
    return alert->buttons;
}

std::vector<std::string> ShareTest::recordedPaths() {
    std::vector<std::string> paths;
    const std::string prefix = "recordContentView(\"";
    for (const auto& script : metricsPage_->scripts()) {
        // Keeps only recordContentView calls and cuts off the prefix and the three closing
        // characters (quote, parenthesis, semicolon), so recordContentView("/Story/Share"); yields
        // /Story/Share.
        if (script.starts_with(prefix) && script.ends_with("\");"))
            paths.push_back(script.substr(prefix.size(), script.size() - prefix.size() - 3));
    }
    return paths;
}

std::vector<std::string> ShareTest::twitterCalls() {
    std::vector<std::string> calls;
    Value state = backend_->describe("twitter");
    if (const Array* arrived = state["arrived"].array()) {
        for (const Value& each : *arrived)
            calls.push_back(each["method"].stringValue() + " " + each["path"].stringValue());
    }
    return calls;
}

}  // namespace velmo::testing
