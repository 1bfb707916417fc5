/*
 * Builds the three share menus as action sheets and runs the sharing action behind each entry. A
 * menu function reads the request and collects titles with matching actions in Entries, each
 * action capturing by value what it needs. showSheet then appends "Cancel" and runs the action at
 * the chosen index. Actions record a metric path and hand off to the Facebook or Twitter managers,
 * or to composeMail and composeText. Those two check the device's composer state before presenting
 * anything over the screen, which is held only weakly.
 */
#include "Classes/ShareMenu.h"

#include <functional>

#include "Classes/Database/ContentItem.h"
#include "bridge/QXBMessageComposeViewController.h"
#include "bridge/QXBUtilities.h"
#include "lists/ViewerMenus.h"
#include "platform/Platform.h"
#include "platform/ui/Alert.h"
#include "platform/ui/QenvoMailComposeViewController.h"
#include "platform/ui/TweetComposeViewController.h"
#include "sharing/EmailMeManager.h"
#include "sharing/FacebookManager.h"
#include "sharing/SharingHelper.h"
#include "sharing/SharingMetrics.h"
#include "sharing/TwitterManager.h"

namespace velmo {

namespace {

// The entries of one menu, in order, each with its action.
struct Entries {
    // Titles and actions are kept index for index, so title i runs action i.
    std::vector<std::string> titles;
    std::vector<std::function<void()>> actions;
    void add(std::string title, std::function<void()> action) {
        titles.push_back(std::move(title));
        actions.push_back(std::move(action));
    }
};

// Cancel is added after the actions, so its index equals the action count and runs nothing.
// Example: 3 entries give 4 titles and cancel index 3; index 3 is not below 3, so no action is
// called. Negative indexes are ignored the same way.
void showSheet(const std::string& title, Entries entries) {
    entries.titles.push_back("Cancel");
    auto sheet =
        std::make_shared<ui::Alert>(title, "", entries.titles, ui::Alert::Style::ActionSheet);
    sheet->cancelButtonIndex = static_cast<int>(entries.titles.size()) - 1;
    sheet->onDismiss = [actions = std::move(entries.actions)](int index) {
        if (index >= 0 && static_cast<std::size_t>(index) < actions.size())
            actions[static_cast<std::size_t>(index)]();
    };
    sheet->show();
}

// A caller's entry title (email, Twitter, Facebook, in this order), or the
// fallback when the caller gave none.
std::string titleAt(const ViewerMenuRequest& request, std::size_t index, const char* fallback) {
    // Indices 0, 1 and 2 are the email, Twitter and Facebook titles. A missing or empty title
    // falls back.
    if (index < request.buttonTitles.size() && !request.buttonTitles[index].empty())
        return request.buttonTitles[index];
    return fallback;
}

// Both Ready and Unavailable count as able to send mail.
bool mailCanBeOffered() {
    // Without a composer of its own the platform hands mail to the desktop's
    // mail handler, which can always take it.
    return platform::current().device().mailComposer != platform::MailComposer::NotConfigured;
}

// Tells nobody and ends with the composer: the text composer has no result
// worth keeping beyond the failure alert.
class TextComposerDelegate : public QXBMessageComposeDelegate {
  public:
    // The delegate holds itself so it stays alive while the composer is open.
    std::shared_ptr<TextComposerDelegate> self;
    void messageComposeViewController(QXBMessageComposeViewController& composer,
                                      QXBMessageComposeResult result) override {
        composer.dismissViewController(true);
        if (result == QXBMessageComposeResult::Failed)
            ui::showOkAlert("", ShareMenu::kSMSFailed);
        // The self-reference is moved into a task posted to the main loop. The delegate is then
        // released on a later turn, after this call returns, not during it.
        auto last = std::move(self);
        platform::mainLoop().post([last] {});
    }
};

// Missing parameters become an empty dictionary. The metric is recorded before the share begins.
void shareFacebook(const std::weak_ptr<ui::ViewController>& over, const std::string& base,
                   std::optional<Dictionary> parameters) {
    sharingmetrics::record(base + "/Facebook");
    auto manager = std::make_shared<FacebookManager>(over);
    manager->setParameters(parameters.value_or(Dictionary{}));
    manager->setMetricsBasePath(base);
    manager->share();
}

// Parameters are built from the section and item, and the metric is recorded before the share
// begins.
void shareTwitterForItem(const std::weak_ptr<ui::ViewController>& over, const std::string& base,
                         const std::string& section, const ContentItem& item) {
    sharingmetrics::record(base + "/Twitter");
    auto manager = std::make_shared<TwitterManager>(over);
    manager->configureParametersForSection(section, item);
    manager->share();
}

}  // namespace

// Each share menu kind is given the function that shows it.
void ShareMenu::install() {
    ViewerMenus::install(viewer_menus::kShareActionSheet, &ShareMenu::showItemMenu);
    ViewerMenus::install(viewer_menus::kSharingPopover, &ShareMenu::showTabletChooser);
    ViewerMenus::install(viewer_menus::kPageShareActionSheet, &ShareMenu::showPageMenu);
}

// Does nothing when the screen is already gone.
void ShareMenu::composeMail(const std::weak_ptr<ui::ViewController>& over,
                            const std::string& subject, const std::string& body,
                            std::vector<MailAttachment> attachments) {
    auto screen = over.lock();
    if (!screen)
        return;
    switch (platform::current().device().mailComposer) {
        // Without a composer the mailto link carries only the subject and body, so any attachments
        // lead to an alert instead.
        case platform::MailComposer::Unavailable:
            if (!attachments.empty())
                ui::showOkAlert("", EmailMeManager::kNoComposerMessage);
            else
                platform::current().openExternalURL(EmailMeManager::mailtoURL("", subject, body));
            return;
        case platform::MailComposer::NotConfigured:
            ui::showOkAlert("", kCannotSendMail);
            return;
        // From here on the composer is created and presented over the screen.
        case platform::MailComposer::Ready:
            break;
    }
    auto composer = std::make_shared<QenvoMailComposeViewController>();
    composer->subject = subject;
    composer->body = body;
    // The body is always sent as HTML.
    composer->bodyIsHTML = true;
    composer->attachments = std::move(attachments);
    if (platform::current().device().isTablet())
        composer->modalPresentationStyle = ui::ModalPresentationStyle::FormSheet;
    // The composer is dismissed whatever the result; a failure also shows an alert.
    composer->onFinish = [](QenvoMailComposeViewController& finished, MailComposeResult result) {
        finished.dismissViewController(true);
        if (result == MailComposeResult::Failed)
            ui::showOkAlert("", kMailFailed);
    };
    screen->presentViewController(composer, true);
}

// An Unavailable composer returns without any message; NotConfigured shows an alert.
void ShareMenu::composeText(const std::weak_ptr<ui::ViewController>& over,
                            const std::string& body) {
    auto screen = over.lock();
    if (!screen)
        return;
    switch (platform::current().device().textComposer) {
        case platform::TextComposer::Unavailable:
            return;
        case platform::TextComposer::NotConfigured:
            ui::showOkAlert("", kCannotSendSMS);
            return;
        case platform::TextComposer::Ready:
            break;
    }
    // The delegate is made to own itself before it is handed to the composer (see
    // TextComposerDelegate).
    auto delegate = std::make_shared<TextComposerDelegate>();
    delegate->self = delegate;
    QXBUtilities::showMessageComposerWithRecipients({}, body, screen, delegate);
}

// Needs both a live screen and an item. The section defaults to "Article". Entries are added in
// this order: Facebook, Twitter, email, text.
void ShareMenu::showItemMenu(const ViewerMenuRequest& request) {
    auto screen = request.viewController.lock();
    if (!screen || !request.item)
        return;
    const auto item = request.item;
    const std::string section = request.sectionName.value_or("Article");
    const std::string base = request.metricsBasePath;
    const std::weak_ptr<ui::ViewController> over = screen;
    const auto& device = platform::current().device();

    Entries entries;
    if (FacebookManager::enabled()) {
        // Each action copies the weak screen, metric base, section and item, so it still works
        // after the request is gone.
        entries.add(titleAt(request, 2, "Facebook"), [over, base, section, item] {
            shareFacebook(over, base, SharingHelper::facebookParamsForSection(section, *item));
        });
    }
    if (TwitterManager::enabled()) {
        entries.add(titleAt(request, 1, "Twitter"), [over, base, section, item] {
            shareTwitterForItem(over, base, section, *item);
        });
    }
    // The email entry is offered only when sharing has an "Email" configuration and mail can be
    // sent.
    if (SharingHelper::configurationExistsForKey("Email") && mailCanBeOffered()) {
        entries.add(titleAt(request, 0, "Email"), [over, base, section, item] {
            sharingmetrics::record(base + "/Email");
            auto subject = SharingHelper::emailSubjectForSection(section, *item);
            auto body = SharingHelper::emailBodyForSection(section, *item);
            // When either the subject or the body is missing, only the metric is recorded and no
            // composer opens.
            if (subject && body)
                composeMail(over, *subject, *body, {});
        });
    }
    // The text entry also needs the caller's textButtonTitle, which is its only possible title.
    if (SharingHelper::configurationExistsForKey("TextMessage") &&
        device.textComposer != platform::TextComposer::NotConfigured && request.textButtonTitle) {
        entries.add(*request.textButtonTitle, [over, base, section, item] {
            sharingmetrics::record(base + "/SMS");
            composeText(over, SharingHelper::textMessageForSection(section, *item).value_or(""));
        });
    }
    showSheet(request.title, std::move(entries));
}

// Facebook and Twitter depend on their configuration keys rather than enabled(), and use fixed
// titles. Email is added every time, with no check of configuration or composer.
void ShareMenu::showTabletChooser(const ViewerMenuRequest& request) {
    auto screen = request.viewController.lock();
    if (!screen || !request.item)
        return;
    const auto item = request.item;
    const std::string section = request.sectionName.value_or("Article");
    const std::string base = request.metricsBasePath;
    const std::weak_ptr<ui::ViewController> over = screen;

    Entries entries;
    if (SharingHelper::configurationExistsForKey("Facebook")) {
        entries.add("Facebook", [over, base, section, item] {
            shareFacebook(over, base, SharingHelper::facebookParamsForSection(section, *item));
        });
    }
    if (SharingHelper::configurationExistsForKey("Twitter")) {
        entries.add("Twitter", [over, base, section, item] {
            shareTwitterForItem(over, base, section, *item);
        });
    }
    entries.add("Email", [over, base, section, item] {
        sharingmetrics::record(base + "/Email");
        auto subject = SharingHelper::emailSubjectForSection(section, *item);
        auto body = SharingHelper::emailBodyForSection(section, *item);
        if (subject && body)
            composeMail(over, *subject, *body, {});
    });
    showSheet(request.title, std::move(entries));
}

// Works without an item, using the page's own parameters, which default to an empty dictionary.
void ShareMenu::showPageMenu(const ViewerMenuRequest& request) {
    auto screen = request.viewController.lock();
    if (!screen)
        return;
    const Dictionary page = request.pageParameters.value_or(Dictionary{});
    const std::string base = request.metricsBasePath;
    const std::weak_ptr<ui::ViewController> over = screen;

    Entries entries;
    if (FacebookManager::enabled()) {
        entries.add(titleAt(request, 2, "Post to Facebook"), [over, base, page] {
            shareFacebook(over, base, SharingHelper::facebookParamsForDictionary(&page));
        });
    }
    if (TwitterManager::enabled()) {
        entries.add(titleAt(request, 1, "Post to Twitter"), [over, base, page] {
            sharingmetrics::record(base + "/Twitter");
            // Checks canSendTweet before taking the screen, so the alert shows even when the
            // screen is gone.
            if (!ui::TweetComposeViewController::canSendTweet()) {
                ui::showOkAlert("", kCannotTweet);
                return;
            }
            auto from = over.lock();
            if (!from)
                return;
            auto composer = std::make_shared<ui::TweetComposeViewController>();
            auto message = SharingHelper::twitterMessageForDictionary(&page);
            auto url = SharingHelper::twitterUrlForDictionary(&page);
            // Text and link are set only together; if either is missing the composer opens empty.
            if (message && url) {
                composer->setInitialText(*message);
                composer->addURL(*url);
            }
            // The handler captures the composer weakly, since a strong capture would make the
            // composer own itself.
            std::weak_ptr<ui::TweetComposeViewController> weak = composer;
            composer->completionHandler = [weak](ui::TweetComposeViewController::Result) {
                if (auto shown = weak.lock())
                    shown->dismissViewController(true);
            };
            from->presentViewController(composer, true);
        });
    }
    // Always offered. The body is looked up only when a subject exists, and composeMail always
    // runs, with "" for anything missing.
    entries.add(titleAt(request, 0, "Share by Email"), [over, base, page] {
        sharingmetrics::record(base + "/Email");
        auto subject = SharingHelper::emailSubjectForDictionary(&page);
        auto body = subject ? SharingHelper::emailBodyForDictionary(&page) : std::nullopt;
        composeMail(over, subject.value_or(""), body.value_or(""), {});
    });
    showSheet(request.title, std::move(entries));
}

}  // namespace velmo
