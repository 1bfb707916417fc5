#pragma once

// One command object per bridge URL: the root of every command class.
//
// A command keeps its web view and hosting screen weakly, together with the
// load generation of the page that sent the URL: an answer for a web view
// that is gone, or whose page has been replaced by another load since, is
// dropped, so a late answer never reaches a new page under a reused request
// id. Main run loop only.
//
// A subclass answers to one command name and overrides execute():
//
//   class DataCommandGetItem : public QXBCommand {
//     public:
//       using QXBCommand::QXBCommand;
//       static std::string commandName() { return "DataCommand.getItem"; }
//       std::string className() const override { return "DataCommandGetItem"; }
//       void execute() override { successResponse(Value(...)); }
//   };

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/QXBAnswerScript.h"
#include "platform/RunLoop.h"
#include "platform/Value.h"

namespace velmo {

namespace platform {
class WebView;
}
namespace ui {
class ViewController;
}

// Failure codes pages receive in the "code" entry.
namespace qxb_error {
inline constexpr int kGeneral = 1;
inline constexpr int kAborted = 2;
inline constexpr int kCannotSend = 4;
inline constexpr int kAccountAccessRefused = 5;
inline constexpr int kBadParameter = 7;
inline constexpr int kNetworkFailed = 8;
inline constexpr int kFacebookNotLoggedIn = 103;
inline constexpr int kTwitterNotLoggedIn = 104;
}  // namespace qxb_error

class QXBCommand : public std::enable_shared_from_this<QXBCommand> {
  public:
    // initWithURL:webView:andSettings:onViewController: (settings are always
    // absent, so there is no field for them).
    QXBCommand(const std::string& url, const std::shared_ptr<platform::WebView>& webView,
               const std::shared_ptr<ui::ViewController>& viewController);
    virtual ~QXBCommand();
    QXBCommand(const QXBCommand&) = delete;
    QXBCommand& operator=(const QXBCommand&) = delete;

    // The root class answers to "base" and only logs when run.
    static std::string commandName() { return "base"; }
    virtual std::string className() const { return "QXBCommand"; }
    virtual void execute();

    // --- What the command was given ---------------------------------------

    const std::string& url() const { return url_; }
    // None when the URL had no query (or an empty one).
    const std::optional<Dictionary>& arguments() const { return arguments_; }
    // One argument (a string or an array of strings); null when absent.
    const Value& argument(std::string_view key) const;
    // An argument that must be a string; an array counts as absent.
    std::optional<std::string> stringArgument(std::string_view key) const;
    std::shared_ptr<platform::WebView> webView() const { return webView_.lock(); }
    std::shared_ptr<ui::ViewController> viewController() const { return viewController_.lock(); }
    // Whether the page that sent the URL is still the one in the web view.
    bool pageIsCurrent() const;

    // --- Answers ----------------------------------------------------------

    virtual void successResponse(const Value& value,
                                 QXBURLEncoding encoding = QXBURLEncoding::None);
    virtual void failureResponse(const Value& error,
                                 QXBURLEncoding encoding = QXBURLEncoding::None);
    // {"code": code, "message": message}; no message gives "Unknown Error".
    void failureResponseWithErrorCode(int code, std::optional<std::string> message = {});
    // {"code": 2}: the reader cancelled or the command was aborted.
    void abortedResponse();

    // Evaluates a script in the page that sent the URL; nothing when the web
    // view is gone or shows another page now.
    void writeJavascript(const std::string& script);

    static std::string jsonStringFromDictionary(const Value& value) {
        return QXBAnswerScript::jsonText(value);
    }
    static std::string jsonSafeEncoding(std::string_view text) {
        return QXBAnswerScript::safeEncoding(text);
    }

  protected:
    // Runs the task on the main loop once the dispatch that runs this
    // command has returned: a command that takes its own screen or web view
    // away (back, close) does it there, never inside the page's navigation.
    static void runAfterDispatch(platform::Task task);

  private:
    std::string url_;
    std::optional<Dictionary> arguments_;
    std::weak_ptr<platform::WebView> webView_;
    std::weak_ptr<ui::ViewController> viewController_;
    std::uint64_t loadGeneration_ = 0;
};

}  // namespace velmo
