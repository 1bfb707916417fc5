/*
 * Drives the tweet composer's buttons and its one form field. The field edits the text. "send"
 * builds a statuses/update POST from the text and links for the first account, then closes the
 * composer without waiting for the reply. "cancel" only closes it. After either, finished_ makes
 * every later press fail.
 */
#include "platform/ui/TweetComposeViewController.h"

#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/TwitterRequest.h"

namespace velmo::ui {

bool TweetComposeViewController::canSendTweet() {
    return !platform::current().twitterAccounts().accounts().empty();
}

std::vector<ButtonInfo> TweetComposeViewController::buttons() const {
    return {ButtonInfo("cancel", true, "Cancel"), ButtonInfo("send", canSendTweet(), "Send")};
}

bool TweetComposeViewController::pressButton(const std::string& name) {
    // Stops a second press from posting twice or calling the handler again.
    if (finished_)
        return false;
    if (name == "cancel") {
        finish(Result::Cancelled);
        return true;
    }
    if (name != "send" || !canSendTweet())
        return false;
    auto& store = platform::current().twitterAccounts();
    platform::TwitterRequest request;
    request.method = "POST";
    request.path = "/1.1/statuses/update.json";
    std::string status = text_;
    // Links follow the text, each after a space: text "Hi" with links "a" and "b" gives "Hi a b";
    // an empty text gives "a b".
    for (const auto& url : urls_)
        status += (status.empty() ? "" : " ") + url;
    request.parameters = {{"status", status}};
    request.account = store.accounts().front();
    // The reply is only logged, for a failed request or any status other than 200.
    platform::performTwitterRequest(store, request, [](const platform::HttpResult& result) {
        if (!result.ok() || result.response->status != 200)
            platform::log("Tweet composer: the tweet was not posted (" +
                          (result.ok() ? std::to_string(result.response->status)
                                       : result.error->description) +
                          ")");
    });
    finish(Result::Done);
    return true;
}

FormState TweetComposeViewController::formState() const {
    FormState state;
    state.fields.push_back(FormField{"tweet", "Tweet", text_, false});
    state.notes = urls_;
    if (!images_.empty())
        state.notes.push_back(std::to_string(images_.size()) + " image(s)");
    return state;
}

bool TweetComposeViewController::setFieldValue(const std::string& name, const std::string& value) {
    if (name != "tweet")
        return false;
    text_ = value;
    return true;
}

void TweetComposeViewController::finish(Result result) {
    finished_ = true;
    // Moved out so the handler runs once; finished_ is set even when there is no handler.
    if (auto handler = std::move(completionHandler))
        handler(result);
}

}  // namespace velmo::ui
