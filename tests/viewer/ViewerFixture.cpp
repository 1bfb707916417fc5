/*
 * Implements the story-screen fixture. SetUp fixes locale and time zone, loads the template and
 * metrics configuration, installs recorders for the four viewer menus, opens the "contentVelmo"
 * database, fills it with the tree and shows a window whose navigation stack starts with a blank
 * screen. openStory builds a viewer on the feed's data source, loads a story by digest, pushes it
 * and lets the headless page finish loading. request, answer and decode read the scripts the
 * screen evaluated in reply to a bridge URL, while readyMetricsPage and recordedPaths drive the
 * metrics web view. TearDown drops the navigation, the metrics page and the database before the
 * base fixture's teardown.
 */
#include "ViewerFixture.h"

#include "Classes/Database/ContentItemDAO.h"
#include "lists/WovenArticleDataSource.h"
#include "platform/Json.h"
#include "qxkernel/Metrics/QXMetrics.h"
#include "qxkernel/Utility/QXConfigManager.h"
#include "qxkernel/Utility/QXUtility.h"
#include "support/ScriptCallReader.h"

namespace velmo::testing {

namespace {

// Absent text becomes a null column value.
Value orNull(const std::optional<std::string>& text) {
    return text ? Value(*text) : Value();
}

}  // namespace

void ViewerTest::SetUp() {
    HeadlessTest::SetUp();
    // Every test sees en_US and UTC, so formatted dates and texts do not depend on the host.
    platform().device().localeIdentifier = "en_US";
    platform().device().timeZoneIdentifier = "UTC";
    // The shipped package, never updated in a test.
    QXConfigManager::configureWithDictionary(Dictionary{
        {"MarrowcapHtmlPackage", Value(Dictionary{{"PackageName", Value("marrowcap")},
                                                  {"StartPage", Value("index.html")}})},
        {"Metrics", Value(Dictionary{{"MetricsHTML", Value("https://metrics.example/m.html")}})},
    });
    // Each of the four menus gets a recorder that appends the request to menus. The lambda holds
    // this, so the recorders refer to this fixture.
    for (const char* menu : {viewer_menus::kShareActionSheet, viewer_menus::kSharingPopover,
                             viewer_menus::kPageShareActionSheet, viewer_menus::kSaveActionSheet}) {
        ViewerMenus::install(menu, [this](const ViewerMenuRequest& r) { menus.push_back(r); });
    }

    // A fatal assertion here returns from SetUp only, and gtest then skips the test body.
    db_ = WritableDatabaseManager::initWithName("contentVelmo");
    ASSERT_TRUE(db_);
    // buildTree asserts too, but a failure there returns only from buildTree, and SetUp carries
    // on.
    buildTree();

    navigation = std::make_shared<ui::NavigationController>();
    // A blank root screen, so every story pushed later sits above it.
    navigation->pushViewController(std::make_shared<ui::ViewController>(), false);
    platform().window().setRootViewController(navigation);
    platform().window().makeKeyAndVisible();
    runUntilIdle();
}

void ViewerTest::TearDown() {
    // These objects are released in this order before HeadlessTest::TearDown runs.
    navigation.reset();
    metricsPage_.reset();
    db_.reset();
    HeadlessTest::TearDown();
}

void ViewerTest::buildTree() {
    struct Row {
        std::int64_t id;
        std::optional<std::int64_t> parent;
        const char* component;
        std::optional<std::string> key;
        std::string title;
        std::optional<std::string> tags;
        std::optional<std::string> digest;
        std::int64_t pubDate;
    };
    // The three rows that are not stories: only "topics" and "world" have keys, and none has a
    // digest, so none gets a detail row.
    std::vector<Row> rows = {
        {kRootId, std::nullopt, "list", std::nullopt, "Velmo", std::nullopt, std::nullopt, 0},
        {kTopicsId, kRootId, "generic_group", "topics", "Topics", std::nullopt, std::nullopt, 0},
        {kFeedId, kTopicsId, "list", "world", "World", std::nullopt, std::nullopt, 0},
    };
    for (int n = 1; n <= 5; ++n) {
        // Story 5 carries the extra sports tag; tags are written between bars.
        std::string tags = n == 5 ? "|topics|world|articles|sports|" : "|topics|world|articles|";
        rows.push_back({1000 + n, kFeedId, "detail", std::nullopt, "Story " + std::to_string(n),
                        tags, "d" + std::to_string(n), 1000 + 100 * n});
    }
    // display_order is the row's own id, and sort_method is 2 for every row.
    for (const auto& row : rows) {
        ASSERT_TRUE(db_->executeUpdate(
            "insert into content_items (id, parent_fk, detail_fk, component_name, app_unique_key, "
            "title, tags, digest, pub_date, display_order, sort_method) values (:id, :parent, "
            ":detail, :component, :key, :title, :tags, :digest, :pub, :id, 2)",
            Dictionary{
                {"id", Value(row.id)},
                {"parent", row.parent ? Value(*row.parent) : Value()},
                {"detail", row.digest ? Value(row.id) : Value()},
                {"component", Value(row.component)},
                {"key", orNull(row.key)},
                {"title", Value(row.title)},
                {"tags", orNull(row.tags)},
                {"digest", orNull(row.digest)},
                {"pub", Value(row.pubDate)},
            }));
        // Rows with a digest point detail_fk at their own id and get a matching
        // content_item_details row, for example excerpt "About Story 3" and fragment "<p>Story
        // 3</p>".
        if (row.digest) {
            ASSERT_TRUE(db_->executeUpdate(
                "insert into content_item_details (id, excerpt, html_fragment, duration) values "
                "(:id, :excerpt, :html, 0)",
                Dictionary{{"id", Value(row.id)},
                           {"excerpt", Value("About " + row.title)},
                           {"html", Value("<p>" + row.title + "</p>")}}));
        }
    }
}

// A fresh DAO over the fixture's database is made on each call.
std::shared_ptr<ContentItem> ViewerTest::item(std::int64_t id) {
    return ContentItemDAO(db_).contentItemForId(Value(id));
}

std::shared_ptr<ContentItem> ViewerTest::itemWithDigest(const std::string& digest) {
    return ContentItemDAO(db_).contentItemForDigest(digest);
}

std::shared_ptr<VelmoMarrowcapViewer> ViewerTest::makeViewer(std::vector<std::string> swipeList) {
    auto viewer = std::make_shared<VelmoMarrowcapViewer>();
    // The data source is rooted at the "world" feed, the parent of every story.
    viewer->setDataSource(DataSource::create<WovenArticleDataSource>(db_, item(kFeedId)));
    viewer->setSwipeList(std::move(swipeList));
    return viewer;
}

std::shared_ptr<VelmoMarrowcapViewer> ViewerTest::openStory(const std::string& digest,
                                                            std::vector<std::string> swipeList) {
    auto viewer = makeViewer(std::move(swipeList));
    // The story is loaded before the push, and the page load is finished after it.
    viewer->loadFromContentItem(itemWithDigest(digest));
    push(viewer);
    finishLoad(*viewer);
    return viewer;
}

void ViewerTest::push(const std::shared_ptr<ui::ViewController>& screen) {
    navigation->pushViewController(screen, false);
    runUntilIdle();
}

// Null when the embedded web view is not the headless one; callers check for that.
std::shared_ptr<platform::HeadlessWebView> ViewerTest::page(WebViewController& screen) {
    return std::dynamic_pointer_cast<platform::HeadlessWebView>(screen.getEmbeddedWebView());
}

// Runs the loop on both sides of finishLoad, so work queued before the load and the screen's reply
// to it both complete.
void ViewerTest::finishLoad(WebViewController& screen) {
    runUntilIdle();
    if (auto view = page(screen))
        view->finishLoad();
    runUntilIdle();
}

std::vector<std::string> ViewerTest::request(WebViewController& screen, const std::string& url) {
    auto view = page(screen);
    if (!view)
        return {};
    // Counting first lets the result hold only the scripts added by this request: with 3 scripts
    // before and 5 after, the last 2 are returned.
    const std::size_t before = view->scripts().size();
    view->navigate(url, platform::NavigationType::Other);
    runUntilIdle();
    return {view->scripts().begin() + static_cast<std::ptrdiff_t>(before), view->scripts().end()};
}

std::string ViewerTest::answer(WebViewController& screen, const std::string& url) {
    std::string found;
    // A second answer fails the test and the later one is kept; with no answer the result is
    // empty.
    for (const auto& script : request(screen, url)) {
        if (script.starts_with("Api.clientCallback") ||
            script.starts_with("Api.clientErrorCallback")) {
            EXPECT_TRUE(found.empty()) << "two answers: " << found << " and " << script;
            found = script;
        }
    }
    return found;
}

ViewerTest::Answer ViewerTest::decode(const std::string& script) {
    Answer out;
    auto call = readScriptCall(script);
    EXPECT_TRUE(call) << "not a readable answer: " << script;
    // Anything but exactly two arguments, the id and the payload, leaves the default Answer.
    if (!call || call->arguments.size() != 2)
        return out;
    out.failure = call->function == "Api.clientErrorCallback";
    out.requestId = call->arguments[0].value_or("");
    // A null payload argument leaves payload at its default null Value and text empty.
    if (!call->arguments[1])
        return out;
    out.text = QXUtility::stringByDecodingPercentEscapes(*call->arguments[1]).value_or("");
    auto parsed = json::parse(out.text);
    // Text that is not JSON is kept as a string value.
    out.payload = parsed ? *parsed : Value(out.text);
    return out;
}

std::shared_ptr<platform::HeadlessWebView> ViewerTest::readyMetricsPage() {
    auto metrics = QXMetrics::instance();
    if (!metrics)
        return nullptr;
    metricsPage_ = std::dynamic_pointer_cast<platform::HeadlessWebView>(metrics->webView());
    if (!metricsPage_)
        return nullptr;
    // The probe script will be answered "yes"; advancing 0.5 past the probe interval lets the
    // probe run.
    metricsPage_->answerScript("metricsFunctionsLoaded();", std::string("yes"));
    advance(QXMetrics::kProbeInterval + 0.5);
    // Clears the probe's scripts, so recordedPaths sees only what comes after.
    metricsPage_->clearRecords();
    return metricsPage_;
}

std::vector<std::string> ViewerTest::recordedPaths() {
    std::vector<std::string> paths;
    if (!metricsPage_)
        return paths;
    const std::string prefix = "recordContentView(\"";
    for (const auto& script : metricsPage_->scripts()) {
        // Only calls of the exact form recordContentView("...") are taken. For
        // recordContentView("abc"); the 19-character prefix and the 3 closing characters are cut,
        // leaving abc.
        if (script.starts_with(prefix) && script.ends_with("\");"))
            paths.push_back(script.substr(prefix.size(), script.size() - prefix.size() - 3));
    }
    return paths;
}

}  // namespace velmo::testing
