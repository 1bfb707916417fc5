// The cost of one bridge call: a page's URL parsed, its command looked up
// and run, the answer built, encoded and handed to the web view, and the
// queue call after it; the answer encoding alone; and a page's query with
// one key repeated 60,000 times, beside as many distinct keys.

#include <benchmark/benchmark.h>

#include "bridge/QXBAnswerScript.h"
#include "bridge/QXBCommand.h"
#include "bridge/QXBManager.h"
#include "bridge/QXBUrl.h"
#include "platform/AppContext.h"
#include "platform/WebView.h"

namespace velmo {
namespace {

// A web view that takes scripts and drops them, so only the bridge is timed.
class SinkWebView : public platform::WebView {
  public:
    void loadRequest(const std::string& url) override { url_ = url; }
    void loadHTMLString(const std::string&, const std::string&) override {}
    void stopLoading() override {}
    void evaluateJavaScript(const std::string& script, platform::ScriptCompletion) override {
        bytes_ += script.size();
    }
    void goBack() override {}
    void goForward() override {}
    bool canGoBack() const override { return false; }
    bool canGoForward() const override { return false; }
    void reload() override {}
    std::string currentURL() const override { return url_; }
    bool isLoading() const override { return false; }
    std::uint64_t loadGeneration() const override { return 1; }
    void setScrollEnabled(bool) override {}
    void setHidden(bool) override {}

    std::size_t bytes_ = 0;

  private:
    std::string url_;
};

// Answers a story-sized dictionary, URL-encoded, as the viewer's data commands do.
Value storyAnswer() {
    return Value(Dictionary{
        {"digest", Value("0123456789abcdef")},
        {"title", Value("Council approves the new bridge over the river")},
        {"summary", Value("After two years of debate the council voted 7 to 2 on Tuesday "
                          "evening to fund the crossing, with work to start in spring.")},
        {"published", Value(1797190028)},
        {"tags", makeArray({"|news|", "|local|", "|politics|"})},
        {"hasVideo", Value(false)},
    });
}

class BenchAnswer : public QXBCommand {
  public:
    using QXBCommand::QXBCommand;
    static std::string commandName() { return "Bench.answer"; }
    void execute() override { successResponse(storyAnswer(), QXBURLEncoding::Encoded); }
};

const std::string kUrl =
    "zz://Bench.answer?requestId=42&digest=0123456789abcdef&tag=a&tag=b&msg=Hello%20world%21";

void BM_DispatchOneCommand(benchmark::State& state) {
    // A fresh context: the registry holds the bridge's commands and this one.
    platform::AppContext::renewDefault();
    QXBManager::registerCommand<BenchAnswer>();
    auto view = std::make_shared<SinkWebView>();
    view->loadRequest("file:///bench/package/index.html");
    QXBManager::setOrigin(*view, QXBOrigin::packageFiles("/bench/package"));
    for (auto _ : state) {
        bool navigates = QXBManager::webView(*view, kUrl, platform::NavigationType::Other, nullptr);
        benchmark::DoNotOptimize(navigates);
    }
    benchmark::DoNotOptimize(view->bytes_);
    platform::AppContext::renewDefault();
}
BENCHMARK(BM_DispatchOneCommand);

void BM_ParseArguments(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(QXBUrl::argumentsFromURL(kUrl));
}
BENCHMARK(BM_ParseArguments);

// A page's query of 60,000 pieces: one key repeated (what once took the main
// loop 54 s), beside the same number of distinct keys as the floor.
std::string queryOfPieces(bool repeated) {
    std::string query;
    for (int i = 0; i < 60000; ++i) {
        if (i > 0)
            query += '&';
        query += repeated ? "k=" + std::to_string(i % 10) : "k" + std::to_string(i) + "=1";
    }
    return query;
}

void BM_ParseRepeatedKey(benchmark::State& state) {
    const std::string query = queryOfPieces(true);
    for (auto _ : state)
        benchmark::DoNotOptimize(QXBUrl::arguments(query, QXBUrl::PlusSign::Keep));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * query.size()));
}
BENCHMARK(BM_ParseRepeatedKey)->Unit(benchmark::kMillisecond);

void BM_ParseDistinctKeysFloor(benchmark::State& state) {
    const std::string query = queryOfPieces(false);
    for (auto _ : state)
        benchmark::DoNotOptimize(QXBUrl::arguments(query, QXBUrl::PlusSign::Keep));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * query.size()));
}
BENCHMARK(BM_ParseDistinctKeysFloor)->Unit(benchmark::kMillisecond);

void BM_EncodeAnswerUrlEncoded(benchmark::State& state) {
    Value answer = storyAnswer();
    for (auto _ : state)
        benchmark::DoNotOptimize(QXBAnswerScript::success("42", answer, QXBURLEncoding::Encoded));
}
BENCHMARK(BM_EncodeAnswerUrlEncoded);

void BM_EncodeAnswerPlain(benchmark::State& state) {
    Value answer = storyAnswer();
    for (auto _ : state)
        benchmark::DoNotOptimize(QXBAnswerScript::success("42", answer, QXBURLEncoding::None));
}
BENCHMARK(BM_EncodeAnswerPlain);

}  // namespace
}  // namespace velmo
