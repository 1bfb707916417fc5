/*
 * Keeps the web views' user-agent string in the per-context State and reads it once, through a
 * hidden web view. read() either posts the known string to the main loop or queues the completion.
 * Only the first queued caller creates the view; later callers wait on the same answer. deliver()
 * is the script completion: under the lock it stores a non-empty answer and takes the queue and
 * the view out of the state. It then calls every queued completion outside the lock, so a
 * completion may call read() again without deadlocking.
 */
#include "platform/WebUserAgent.h"

#include <memory>
#include <mutex>
#include <vector>

#include "platform/AppContext.h"
#include "platform/Platform.h"

namespace velmo::platform {

namespace {

struct State {
    std::mutex lock;
    std::optional<std::string> agent;
    // The web view asking, and who waits for its answer.
    std::shared_ptr<WebView> asking;
    std::vector<std::function<void(const std::string&)>> waiting;
};

State& state() {
    return AppContext::current().get<State>();
}

void deliver(const std::string& answer) {
    std::vector<std::function<void(const std::string&)>> waiting;
    std::shared_ptr<WebView> asked;
    {
        std::lock_guard guard(state().lock);
        if (!answer.empty())
            state().agent = answer;
        waiting.swap(state().waiting);
        asked.swap(state().asking);
    }
    for (auto& completion : waiting)
        completion(answer);
    // The throw-away view goes here, after its answer has been handed on.
}

}  // namespace

std::optional<std::string> WebUserAgent::current() {
    std::lock_guard guard(state().lock);
    return state().agent;
}

void WebUserAgent::read(std::function<void(const std::string&)> completion) {
    std::shared_ptr<WebView> view;
    {
        std::lock_guard guard(state().lock);
        if (state().agent) {
            std::string agent = *state().agent;
            // Posting instead of calling directly keeps the callback asynchronous and runs it
            // outside the lock.
            mainLoop().post([completion = std::move(completion), agent] { completion(agent); });
            return;
        }
        state().waiting.push_back(std::move(completion));
        if (state().asking)
            return;  // an answer is on its way
        view = Platform::current().makeWebView();
        state().asking = view;
    }
    view->setHidden(true);
    view->evaluateJavaScript("navigator.userAgent", deliver);
}

}  // namespace velmo::platform
