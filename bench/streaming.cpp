// A streaming round trip of 500 items, as a pull to refresh of a busy list
// makes it: the request to a streaming server on 127.0.0.1 (in this process,
// serving the same JSON as the sample backend), the parse of the answer, the
// content items built from it and their save into the content database on
// its writer queue. The steps are also measured one by one:
//   request  the HTTP GET of the answer alone
//   json     the JSON text parsed into values
//   parse    the answer into content items (JSON + items)
//   save     saveContentItems of the 500 items
// beside their floors, measured in the same run:
//   SimdjsonFloor  the answer parsed by simdjson with every member of every
//                  item taken out (strings seen in place, numbers read)
//   BareInsert     the same 500 items' rows inserted through the SQLite C
//                  API with two prepared statements in one transaction
//   round    the whole operation through the service, finish observed on
//            the main loop

#include <benchmark/benchmark.h>
#include <simdjson.h>
#include <sqlite3.h>

#include <memory>
#include <string>

#include "Classes/Database/ContentItem.h"
#include "Classes/Database/WritableDatabaseManager.h"
#include "platform/Json.h"
#include "platform/headless/HeadlessPlatform.h"
#include "services/QXContentStreamingService.h"
#include "support/ContentDatabaseTest.h"
#include "support/LocalServer.h"
#include "support/TempDir.h"

namespace {

using namespace velmo;

constexpr int kItems = 500;
constexpr std::int64_t kParent = 100;

// The dictionary form of a story with its detail, about 2 KB each.
std::string answerBody() {
    Array items;
    const std::string paragraph =
        "<p>The council heard four hours of comments on the new bus lanes before the vote, "
        "with shop owners, cyclists and parents speaking for and against the plan.</p>";
    for (int i = 0; i < kItems; ++i) {
        const std::int64_t id = 20000 + kItems - i;
        std::string html;
        for (int p = 0; p < 8; ++p)
            html += paragraph;
        items.emplace_back(Dictionary{
            {"id", Value(id)},
            {"parent_id", Value(kParent)},
            {"parent_fk", Value(kParent)},
            {"component_name", Value("detail")},
            {"title",
             Value("Council Votes on Bus Lanes for Two Avenues, Story " + std::to_string(id))},
            {"subtitle", Value("Both sides, explained")},
            {"icon_url", Value("http://127.0.0.1:8780/media/images/topstories/" +
                               std::to_string(id) + "-thumb.jpg")},
            {"display_order", Value(0)},
            {"tags", Value("|topics|topstories|articles|")},
            {"keywords", Value("|council|transport|")},
            {"digest", Value("5102542b69af756ba1fe8775f33bc2523c9c" + std::to_string(id))},
            {"pub_date", Value(1714339800 + id)},
            {"sort_method", Value(0)},
            {"excerpt", Value("Bus lanes on two main avenues were approved after a long night.")},
            {"html_fragment", Value(html)},
            {"source", Value("Velmo News")},
            {"source_url", Value("http://127.0.0.1:8780/news/topstories/" + std::to_string(id) +
                                 "-council-votes-on-bus-lanes")},
            {"image_url",
             Value("http://127.0.0.1:8780/media/images/" + std::to_string(id) + ".jpg")},
            {"image_caption", Value("The avenue at rush hour.")},
            {"duration", Value(0)},
        });
    }
    return json::write(Value(Dictionary{{"content_items", Value(std::move(items))}}));
}

// The platform, the content database behind the application delegate, the
// server and the service, for the length of one benchmark.
struct Setup {
    Setup()
        : data("velmo-bench-streaming"), body(answerBody()), server([this](httplib::Server& s) {
              s.Get(R"(/stream/p/.*)", [this](const httplib::Request&, httplib::Response& r) {
                  r.set_content(body, "application/json");
              });
          }) {
        platform::HeadlessOptions options;
        options.dataDirectory = data.path();
        options.bundleDirectory = VELMO_BUNDLE_DIR;
        headless = std::make_unique<platform::HeadlessPlatform>(std::move(options));
        db = WritableDatabaseManager::initWithName("contentVelmo");
        delegate = std::make_shared<velmo::testing::ContentTestDelegate>();
        delegate->useDatabase(db);
        QenvoAppDelegateBase::setShared(delegate);
        auto config = std::make_shared<Dictionary>();
        config->set("ServiceURL", Value(server.url("/stream")));
        QXContentStreamingService::sharedInstance()->setConfig(config);
        parent = std::make_shared<ContentItem>();
        parent->setPk(kParent);
    }
    ~Setup() {
        // The service and the delegate go with the platform's context.
        headless->loop().runUntilIdle();
        delegate.reset();
        db.reset();
        headless.reset();
    }

    velmo::testing::TempDir data;
    std::string body;
    velmo::testing::LocalServer server;
    std::unique_ptr<platform::HeadlessPlatform> headless;
    std::shared_ptr<WritableDatabaseManager> db;
    std::shared_ptr<velmo::testing::ContentTestDelegate> delegate;
    std::shared_ptr<ContentItem> parent;
};

void BM_StreamingRequest(benchmark::State& state) {
    Setup setup;
    platform::HttpRequest request;
    request.url = setup.server.url("/stream/p/100/m/0/s/0");
    request.ignoreCache = true;
    request.timeoutSeconds = 10;
    for (auto _ : state) {
        auto result = setup.headless->http().send(request);
        if (!result.ok() || result.response->body.size() != setup.body.size())
            state.SkipWithError("the request failed");
    }
    state.counters["answer_kb"] = static_cast<double>(setup.body.size()) / 1024.0;
}
BENCHMARK(BM_StreamingRequest)->Unit(benchmark::kMillisecond);

void BM_StreamingJson(benchmark::State& state) {
    const std::string body = answerBody();
    for (auto _ : state)
        benchmark::DoNotOptimize(json::parse(body));
}
BENCHMARK(BM_StreamingJson)->Unit(benchmark::kMillisecond);

void BM_StreamingParse(benchmark::State& state) {
    Setup setup;
    for (auto _ : state) {
        auto items = QXContentStreamingOperation::contentItemsOfAnswer(setup.body, setup.db);
        if (!items || items->size() != kItems)
            state.SkipWithError("not every item was built");
        benchmark::DoNotOptimize(items);
    }
}
BENCHMARK(BM_StreamingParse)->Unit(benchmark::kMillisecond);

// The floor of the parse: simdjson (one parser, reused) with every member of
// every item taken out.
void BM_StreamingSimdjsonFloor(benchmark::State& state) {
    const std::string body = answerBody();
    simdjson::dom::parser parser;
    for (auto _ : state) {
        std::size_t taken = 0;
        simdjson::dom::element document;
        if (parser.parse(body).get(document)) {
            state.SkipWithError("simdjson refused the answer");
            break;
        }
        for (simdjson::dom::object item : document["content_items"].get_array()) {
            for (simdjson::dom::key_value_pair member : item) {
                std::string_view text;
                std::int64_t number = 0;
                if (!member.value.get_string().get(text))
                    taken += text.size();
                else if (!member.value.get_int64().get(number))
                    taken += static_cast<std::size_t>(number);
            }
        }
        benchmark::DoNotOptimize(taken);
    }
}
BENCHMARK(BM_StreamingSimdjsonFloor)->Unit(benchmark::kMillisecond);

void BM_StreamingSave(benchmark::State& state) {
    Setup setup;
    auto items = QXContentStreamingOperation::contentItemsOfAnswer(setup.body, setup.db);
    for (auto _ : state) {
        if (!setup.db->saveContentItems(*items))
            state.SkipWithError("the save failed");
    }
}
BENCHMARK(BM_StreamingSave)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor of the save: the same rows through the C API, two statements
// prepared once, bound by position, one transaction, on a connection of its
// own to the same file.
void BM_StreamingBareInsert(benchmark::State& state) {
    Setup setup;
    auto items = QXContentStreamingOperation::contentItemsOfAnswer(setup.body, setup.db);
    sqlite3* db = nullptr;
    sqlite3_open(setup.db->path().c_str(), &db);
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* detailInsert = nullptr;
    sqlite3_stmt* itemInsert = nullptr;
    sqlite3_prepare_v2(db,
                       "insert or replace into content_item_details (id, excerpt, html_fragment, "
                       "source, source_url, image_url, image_caption, duration) values "
                       "(?, ?, ?, ?, ?, ?, ?, ?)",
                       -1, &detailInsert, nullptr);
    sqlite3_prepare_v2(db,
                       "insert or replace into content_items (id, parent_fk, detail_fk, "
                       "app_unique_key, title, subtitle, icon_url, display_order, keywords, "
                       "extra_data, tags, digest, component_name, pub_date, sort_method) values "
                       "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       -1, &itemInsert, nullptr);
    auto text = [](sqlite3_stmt* statement, int index, const std::optional<std::string>& value) {
        if (value)
            sqlite3_bind_text(statement, index, value->data(), static_cast<int>(value->size()),
                              SQLITE_STATIC);
        else
            sqlite3_bind_null(statement, index);
    };
    auto piped = [](const std::optional<std::vector<std::string>>& list) {
        std::optional<std::string> out;
        if (list) {
            out = "|";
            for (const auto& each : *list)
                *out += each + "|";
        }
        return out;
    };
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (const auto& item : *items) {
            const auto& detail = *item->detail();
            sqlite3_bind_int64(detailInsert, 1, item->pk());
            text(detailInsert, 2, detail.excerpt());
            text(detailInsert, 3, detail.htmlFragment());
            text(detailInsert, 4, detail.source());
            text(detailInsert, 5, detail.sourceUrl());
            text(detailInsert, 6, detail.imageUrl());
            text(detailInsert, 7, detail.imageCaption());
            sqlite3_bind_int64(detailInsert, 8, detail.duration());
            sqlite3_step(detailInsert);
            sqlite3_reset(detailInsert);
            const auto tags = piped(item->tags());
            const auto keywords = piped(item->keywords());
            sqlite3_bind_int64(itemInsert, 1, item->pk());
            sqlite3_bind_int64(itemInsert, 2, item->parentId());
            sqlite3_bind_int64(itemInsert, 3, item->pk());
            text(itemInsert, 4, item->appUniqueKey());
            text(itemInsert, 5, item->title());
            text(itemInsert, 6, item->subtitle());
            text(itemInsert, 7, item->iconUrl());
            sqlite3_bind_int64(itemInsert, 8, item->displayOrder());
            text(itemInsert, 9, keywords);
            text(itemInsert, 10, item->extraData());
            text(itemInsert, 11, tags);
            text(itemInsert, 12, item->digest());
            text(itemInsert, 13, item->componentName());
            sqlite3_bind_int64(itemInsert, 14, item->pubDate());
            sqlite3_bind_int64(itemInsert, 15, item->sortMethod());
            sqlite3_step(itemInsert);
            sqlite3_reset(itemInsert);
        }
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            state.SkipWithError(sqlite3_errmsg(db));
    }
    sqlite3_finalize(detailInsert);
    sqlite3_finalize(itemInsert);
    sqlite3_close(db);
}
BENCHMARK(BM_StreamingBareInsert)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StreamingRoundTrip(benchmark::State& state) {
    Setup setup;
    auto service = QXContentStreamingService::sharedInstance();
    for (auto _ : state) {
        bool finished = false;
        auto operation = service->retrieveItemsWithParameters(
            {{setup.parent, 0, 0}}, [&](QXContentStreamingOperation& made) {
                made.onFinished(
                    [&](const std::shared_ptr<platform::Operation>&) { finished = true; });
            });
        setup.headless->loop().runUntil([&] { return finished; }, 60);
        auto items = operation->contentItems();
        if (!items || items->size() != kItems)
            state.SkipWithError("the round trip brought the wrong number of items");
    }
}
BENCHMARK(BM_StreamingRoundTrip)->Unit(benchmark::kMillisecond);

}  // namespace
