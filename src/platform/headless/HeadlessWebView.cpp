/*
 * Simulates a web view with no page behind it. Each navigation first goes through askDelegate,
 * which records the request. startLoad then records the load, updates the history and posts a
 * didStartLoad report to the run loop. A load generation counter lets a stopped or replaced load's
 * report be dropped. The test ends a load with finishLoad or failLoad, both through endLoad, which
 * reports the start itself if the posted task has not run yet. Scripts are recorded and answered
 * on a later turn through answerLater, from the rules or from answerPendingScript.
 */
#include "platform/headless/HeadlessWebView.h"

#include <memory>

namespace velmo::platform {

void HeadlessWebView::loadRequest(const std::string& url) {
    if (!askDelegate(url, NavigationType::Other))
        return;
    startLoad({url, std::nullopt}, NavigationType::Other);
}

void HeadlessWebView::loadHTMLString(const std::string& html, const std::string& baseURL) {
    // An empty base address is recorded and offered to the delegate as "about:blank". The HTML
    // travels in the history entry, so going back, going forward or reloading brings it back.
    std::string address = baseURL.empty() ? "about:blank" : baseURL;
    if (!askDelegate(address, NavigationType::Other))
        return;
    startLoad({address, html}, NavigationType::Other);
}

void HeadlessWebView::stopLoading() {
    if (!loading_)
        return;
    loading_ = false;
    // The new generation makes a still-pending didStartLoad task find a mismatch and do nothing,
    // so a stopped load reports nothing at all.
    ++loadGeneration_;
}

bool HeadlessWebView::askDelegate(const std::string& url, NavigationType type) {
    // When the view is held in a shared_ptr, this keeps it alive while the delegate runs, even if
    // the delegate drops its last reference.
    auto keep = weak_from_this().lock();
    // The record is reached by index, not by reference, because the delegate may navigate again
    // and grow requests_. It starts as allowed, so with no delegate every navigation goes ahead.
    std::size_t index = requests_.size();
    requests_.push_back({url, type, true});
    if (auto delegate = this->delegate()) {
        requests_[index].allowed = delegate->shouldStartLoad(*this, url, type);
    }
    return requests_[index].allowed;
}

void HeadlessWebView::startLoad(const HistoryEntry& entry, NavigationType type) {
    // Starting a load stops the current one without a word.
    loading_ = true;
    startReported_ = false;
    // Each start takes a new generation that the posted task compares. Example: load A takes 1 and
    // load B takes 2 before the loop turns; A's task sees 2 ≠ 1 and returns, so only B reports.
    unsigned generation = ++loadGeneration_;
    currentURL_ = entry.url;
    currentHTML_ = entry.html;
    loads_.push_back({entry.url, entry.html, type});
    if (type != NavigationType::BackForward && type != NavigationType::Reload) {
        // A new navigation drops the forward entries. Example: history [a,b,c] at index 0 after
        // two goBack calls; navigating to d gives [a,d] at index 1. Back/forward and reload leave
        // the list alone.
        history_.resize(static_cast<std::size_t>(historyIndex_ + 1));
        history_.push_back(entry);
        historyIndex_ = static_cast<int>(history_.size()) - 1;
    }
    std::weak_ptr<WebView> weak = weak_from_this();
    loop_.post([weak, generation] {
        auto self = std::static_pointer_cast<HeadlessWebView>(weak.lock());
        // startReported_ is already set when endLoad reported the start synchronously before this
        // turn came.
        if (!self || !self->loading_ || self->startReported_ ||
            self->loadGeneration_ != generation) {
            return;
        }
        self->startReported_ = true;
        if (auto delegate = self->delegate())
            delegate->didStartLoad(*self);
    });
}

bool HeadlessWebView::finishLoad() {
    return endLoad([this](WebViewDelegate& delegate) { delegate.didFinishLoad(*this); });
}

bool HeadlessWebView::failLoad(const std::string& errorDescription) {
    return endLoad([this, &errorDescription](WebViewDelegate& delegate) {
        delegate.didFailLoad(*this, errorDescription);
    });
}

bool HeadlessWebView::endLoad(const std::function<void(WebViewDelegate&)>& report) {
    auto keep = weak_from_this().lock();
    if (!loading_)
        return false;
    // Captured so that a stop or a new load made from inside didStartLoad can be detected just
    // below.
    unsigned generation = loadGeneration_;
    if (!startReported_) {
        startReported_ = true;
        if (auto delegate = this->delegate())
            delegate->didStartLoad(*this);
        // The delegate may have stopped or replaced the load meanwhile.
        if (!loading_ || loadGeneration_ != generation)
            return true;
    }
    // Cleared before the report, so isLoading() is already false inside didFinishLoad or
    // didFailLoad.
    loading_ = false;
    if (auto delegate = this->delegate())
        report(*delegate);
    return true;
}

bool HeadlessWebView::navigate(const std::string& url, NavigationType type) {
    if (!askDelegate(url, type))
        return false;
    startLoad({url, std::nullopt}, type);
    return true;
}

bool HeadlessWebView::canGoBack() const {
    // An index of -1 means nothing has loaded yet; 0 is the first page, which has nothing before
    // it.
    return historyIndex_ > 0;
}

bool HeadlessWebView::canGoForward() const {
    return historyIndex_ + 1 < static_cast<int>(history_.size());
}

void HeadlessWebView::goBack() {
    if (canGoBack())
        moveInHistory(-1);
}

void HeadlessWebView::goForward() {
    if (canGoForward())
        moveInHistory(1);
}

void HeadlessWebView::moveInHistory(int step) {
    int index = historyIndex_ + step;
    // Copied, because the delegate asked next may navigate, which resizes history_.
    HistoryEntry entry = history_[static_cast<std::size_t>(index)];
    if (!askDelegate(entry.url, NavigationType::BackForward))
        return;
    // The index moves only once the delegate allows it, so a refusal keeps the position.
    historyIndex_ = index;
    startLoad(entry, NavigationType::BackForward);
}

void HeadlessWebView::reload() {
    // Reload repeats currentURL_ and currentHTML_ and leaves the history unchanged.
    if (historyIndex_ < 0)
        return;
    HistoryEntry entry{currentURL_, currentHTML_};
    if (!askDelegate(entry.url, NavigationType::Reload))
        return;
    startLoad(entry, NavigationType::Reload);
}

void HeadlessWebView::evaluateJavaScript(const std::string& script, ScriptCompletion completion) {
    scripts_.push_back(script);
    // Only scripts with a completion are held. Others go through answerLater anyway, so a function
    // rule still runs for them on the later turn.
    if (completion && holding_) {
        held_.emplace_back(script, std::move(completion));
        return;
    }
    answerLater(script, std::nullopt, std::move(completion));
}

void HeadlessWebView::answerLater(std::string script, std::optional<std::string> answer,
                                  ScriptCompletion completion) {
    std::weak_ptr<WebView> weak = weak_from_this();
    loop_.post([weak, script = std::move(script), answer = std::move(answer),
                completion = std::move(completion)] {
        auto self = std::static_pointer_cast<HeadlessWebView>(weak.lock());
        if (!self)
            return;
        // A given answer wins. Otherwise the rules are consulted on that later turn, so rules
        // changed after evaluateJavaScript still apply.
        std::string result = answer ? *answer : self->answerFor(script);
        if (completion)
            completion(result);
    });
}

std::string HeadlessWebView::answerFor(const std::string& script) const {
    const ScriptAnswer* best = nullptr;
    std::size_t bestLength = 0;
    for (const auto& [text, answer] : rules_) {
        if (text == script) {
            best = &answer;
            break;
        }
        // The first exact rule stops the search. Otherwise the longest prefix wins. Example: rules
        // "doc" and "document." with script "document.title" give "document." (9 > 3).
        if (script.starts_with(text) && (!best || text.size() > bestLength)) {
            best = &answer;
            bestLength = text.size();
        }
    }
    if (!best)
        return "";
    // Copy: the rule may change the rules.
    ScriptAnswer answer = *best;
    return answer(script);
}

void HeadlessWebView::answerScript(const std::string& prefixOrExact, std::string value) {
    answerScript(prefixOrExact, [value = std::move(value)](const std::string&) { return value; });
}

void HeadlessWebView::answerScript(const std::string& prefixOrExact, ScriptAnswer answer) {
    // Replacing in place keeps at most one rule for each text.
    for (auto& rule : rules_) {
        if (rule.first == prefixOrExact) {
            rule.second = std::move(answer);
            return;
        }
    }
    rules_.emplace_back(prefixOrExact, std::move(answer));
}

void HeadlessWebView::clearScriptAnswers() {
    rules_.clear();
}

void HeadlessWebView::holdScriptAnswers(bool hold) {
    // Turning holding off does not release scripts already queued; they still wait for
    // answerPendingScript.
    holding_ = hold;
}

std::vector<std::string> HeadlessWebView::pendingScripts() const {
    std::vector<std::string> scripts;
    for (const auto& held : held_)
        scripts.push_back(held.first);
    return scripts;
}

bool HeadlessWebView::answerPendingScript(std::string value) {
    if (held_.empty())
        return false;
    // Oldest first: scripts are appended at the back and taken from the front.
    auto [script, completion] = std::move(held_.front());
    held_.pop_front();
    answerLater(std::move(script), std::move(value), std::move(completion));
    return true;
}

// History, rules and held scripts stay; only the records of what the application did are emptied.
void HeadlessWebView::clearRecords() {
    loads_.clear();
    scripts_.clear();
    requests_.clear();
}

}  // namespace velmo::platform
