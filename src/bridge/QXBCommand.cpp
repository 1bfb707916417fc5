/*
 * Implements the root command. It parses the URL's arguments once at construction and records the
 * web view's load generation at that moment. Answers look up the "requestId" string argument and
 * build the script with QXBAnswerScript. The script is evaluated only while that web view still
 * shows the same load. A missing request id is reported as a diagnostic, and nothing is sent.
 */
#include "bridge/QXBCommand.h"

#include "bridge/QXB.h"
#include "bridge/QXBUrl.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/WebView.h"
#include "platform/ui/ViewController.h"

namespace velmo {

QXBCommand::QXBCommand(const std::string& url, const std::shared_ptr<platform::WebView>& webView,
                       const std::shared_ptr<ui::ViewController>& viewController)
    : url_(url),
      arguments_(QXBUrl::argumentsFromURL(url)),
      webView_(webView),
      viewController_(viewController),
      loadGeneration_(webView ? webView->loadGeneration() : 0) {}

QXBCommand::~QXBCommand() = default;

void QXBCommand::execute() {
    platform::log("Please override execute methods in your command class");
}

const Value& QXBCommand::argument(std::string_view key) const {
    if (!arguments_)
        return Value::null();
    return arguments_->get(key);
}

std::optional<std::string> QXBCommand::stringArgument(std::string_view key) const {
    if (const std::string* text = argument(key).string())
        return *text;
    return std::nullopt;
}

bool QXBCommand::pageIsCurrent() const {
    auto view = webView_.lock();
    return view && view->loadGeneration() == loadGeneration_;
}

void QXBCommand::writeJavascript(const std::string& script) {
    auto view = webView_.lock();
    // The generation check drops an answer once the page has been reloaded or replaced, even while
    // the view itself still exists.
    if (!view || view->loadGeneration() != loadGeneration_)
        return;
    view->evaluateJavaScript(script);
}

void QXBCommand::successResponse(const Value& value, QXBURLEncoding encoding) {
    auto requestId = stringArgument("requestId");
    if (!requestId) {
        QXB::diagnostic(__func__, "RequestId is null for " + className() + " command");
        return;
    }
    writeJavascript(QXBAnswerScript::success(*requestId, value, encoding));
}

void QXBCommand::failureResponse(const Value& error, QXBURLEncoding encoding) {
    auto requestId = stringArgument("requestId");
    if (!requestId) {
        QXB::diagnostic(__func__, "RequestId is null for " + className() + " command");
        return;
    }
    std::string script = QXBAnswerScript::failure(*requestId, error, encoding);
    // Every failure script is also logged in full, payload included.
    QXB::diagnostic(__func__, "Error response for " + className() + ": " + script);
    writeJavascript(script);
}

void QXBCommand::failureResponseWithErrorCode(int code, std::optional<std::string> message) {
    failureResponse(Value(Dictionary{
        {"code", Value(code)},
        {"message", Value(message ? std::move(*message) : std::string("Unknown Error"))},
    }));
}

void QXBCommand::abortedResponse() {
    // Only a code is sent, with no message entry.
    failureResponse(Value(Dictionary{{"code", Value(qxb_error::kAborted)}}));
}

void QXBCommand::runAfterDispatch(platform::Task task) {
    platform::mainLoop().post(std::move(task));
}

}  // namespace velmo
