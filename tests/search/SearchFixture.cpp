#include "search/SearchFixture.h"

#include "platform/Json.h"
#include "services/QXSearchContentItem.h"

namespace velmo::testing {

Dictionary hitObject(const Hit& hit) {
    const std::string id = std::to_string(hit.id);
    const std::string sourceUrl =
        hit.sourceUrl.empty() ? "http://news.test/" + id + "-story" : hit.sourceUrl;
    Dictionary inner{{"subtitle", Value("Subtitle " + id)},
                     {"digest", Value("digest-" + id)},
                     {"excerpt", Value("About " + hit.title)},
                     {"sort_method", Value(0)},
                     {"parent_fk", Value(100)}};
    Dictionary resources{{"component_name", Value("article")},
                         {"icon_url", Value("http://news.test/" + id + "-thumb.jpg")},
                         {"source", Value("Velmo")},
                         {"source_url", Value(sourceUrl)}};
    auto one = [](Value value) { return Value(Array{std::move(value)}); };
    Dictionary data{{"title", one(Value(hit.title))},
                    {"html_fragment", one(Value(hit.htmlFragment))},
                    {"tags", one(Value("|topics|world|"))},
                    {"keywords", Value(Array{})},
                    {"pub_date", one(Value(std::to_string(1800000000 + hit.id)))},
                    {"text_relevance", one(Value(std::to_string(hit.relevance)))},
                    {"data", one(Value(json::write(Value(inner))))},
                    {"resources", one(Value(json::write(Value(resources))))}};
    if (!hit.overflowUrl.empty())
        data.set("overflow_url", one(Value(hit.overflowUrl)));
    return Dictionary{{"id", Value(id)}, {"data", Value(std::move(data))}};
}

std::string answerWith(const std::vector<Hit>& hits) {
    Array list;
    for (const Hit& hit : hits)
        list.emplace_back(hitObject(hit));
    Dictionary found{{"found", Value(static_cast<long>(hits.size()))},
                     {"start", Value(0)},
                     {"hit", Value(std::move(list))}};
    return json::write(
        Value(Dictionary{{"rank", Value("-text_relevance")}, {"hits", Value(std::move(found))}}));
}

void SearchTest::SetUp() {
    ContentDatabaseTest::SetUp();
    server_ = std::make_unique<LocalServer>([this](httplib::Server& server) {
        server.Get("/2011-02-01/search",
                   [this](const httplib::Request& request, httplib::Response& response) {
                       std::unique_lock lock(mutex_);
                       targets_.push_back(request.target);
                       changed_.notify_all();
                       changed_.wait_for(lock, std::chrono::seconds(20), [this] { return !hold_; });
                       response.status = status_;
                       response.set_content(body_, "application/json");
                   });
    });
    configure(endpoint());
}

void SearchTest::TearDown() {
    release();
    ContentDatabaseTest::TearDown();
    server_.reset();
}

void SearchTest::configure(const std::string& address, Dictionary more) {
    auto section = std::make_shared<Dictionary>(std::move(more));
    section->set(QXContentSearchService::kEndpoint, Value(address));
    service()->setConfig(section);
}

void SearchTest::answer(int status, std::string body) {
    std::lock_guard lock(mutex_);
    status_ = status;
    body_ = std::move(body);
}

void SearchTest::holdRequests() {
    std::lock_guard lock(mutex_);
    hold_ = true;
}

void SearchTest::release() {
    {
        std::lock_guard lock(mutex_);
        hold_ = false;
    }
    changed_.notify_all();
}

bool SearchTest::waitForRequests(std::size_t count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(20),
                             [&] { return targets_.size() >= count; });
}

std::vector<std::string> SearchTest::requestTargets() {
    std::lock_guard lock(mutex_);
    return targets_;
}

std::shared_ptr<QXContentSearchOperation> SearchTest::searchAndWait(const std::string& query) {
    bool finished = false;
    auto operation = service()->search(query, [&](QXContentSearchOperation& op) {
        op.onFinished([&](const std::shared_ptr<platform::Operation>&) { finished = true; });
    });
    runUntil([&] { return finished; }, 60);
    return operation;
}

std::vector<std::string> SearchTest::titles(const QXContentSearchOperation& operation) {
    std::vector<std::string> out;
    if (auto items = operation.contentItems()) {
        for (const auto& item : *items)
            out.push_back(item->title().value_or(""));
    }
    return out;
}

}  // namespace velmo::testing
