/*
 * Builds and drives the settings list. setup filters a fixed table of row kinds down to those that
 * have a configuration section. rowInfo gives each row a title and a picture; for the sharing
 * services the picture's stem follows the live sign-in state, and requestThumbnail loads it from
 * the bundle. A tap dispatches by row kind to a service settings screen, to an about page made
 * through a registry of makers keyed by class name, or to the feedback mail. Screens go onto
 * navigationControllerToUse while it is still alive, otherwise onto this screen's own stack, and
 * the delegate callbacks redraw or pop them.
 */
#include "Classes/Settings/SettingsViewController.h"

#include <cmath>
#include <map>

#include "Classes/Database/ApplicationServices.h"
#include "platform/AppContext.h"
#include "platform/AsciiText.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/QenvoMailComposeViewController.h"
#include "qxkernel/Metrics/QXMetrics.h"
#include "qxkernel/Utility/QXConfigManager.h"
#include "sharing/EmailMeUserDefaults.h"
#include "sharing/FacebookSession.h"
#include "sharing/FacebookSettingsViewController.h"
#include "sharing/InstapaperSettingsViewController.h"
#include "sharing/InstapaperUserDefaults.h"
#include "sharing/PocketSettingsViewController.h"
#include "sharing/PocketUserDefaults.h"
#include "sharing/TwitterManager.h"
#include "sharing/TwitterSettingsViewController.h"

namespace velmo {
namespace {

// Held in the current AppContext and reached through settingsAboutPages; className starts as
// kDefaultAboutPageClass, and makers stays empty until registerAboutPageClass fills it.
struct SettingsAboutPages {
    std::string className = SettingsViewController::kDefaultAboutPageClass;
    std::map<std::string, SettingsViewController::AboutPageMaker> makers;
};

SettingsAboutPages& settingsAboutPages() {
    // Returns a reference, so the class-wide setters change the held record in place.
    return platform::AppContext::current().get<SettingsAboutPages>();
}

// The rows of the base list, in order: the section's name is the row kind.
struct SettingsBaseRow {
    const char* type;
    const char* loggedIn;  // "" for rows whose stem never changes
    const char* loggedOut;
};

// This order is the row order; setup keeps it and only drops kinds whose section is absent.
constexpr SettingsBaseRow kSettingsBaseRows[] = {
    {settings_rows::kFacebook, "facebook_logged_in", "facebook_logged_out"},
    {settings_rows::kTwitter, "twitter_logged_in", "twitter_logged_out"},
    {settings_rows::kEmailToMe, "emailtome_logged_in", "emailtome_logged_out"},
    {settings_rows::kInstapaper, "instapaper_logged_in", "instapaper_logged_out"},
    {settings_rows::kPocket, "pocket_logged_in", "pocket_logged_out"},
    {settings_rows::kAboutPartner, "", "about_partner"},
    {settings_rows::kAboutQenvo, "", "about_qenvo"},
    {settings_rows::kSendFeedback, "", "send_feedback"},
};

// Any type other than the five services reports signed out.
bool settingsSignedIn(const std::string& type) {
    if (type == settings_rows::kFacebook)
        return FacebookSession::activeSession().isOpen();
    if (type == settings_rows::kTwitter)
        return TwitterManager::isLoggedIn();
    if (type == settings_rows::kEmailToMe)
        return EmailMeUserDefaults::isLoggedIn();
    if (type == settings_rows::kInstapaper)
        return InstapaperUserDefaults::isLoggedIn();
    if (type == settings_rows::kPocket)
        return PocketUserDefaults::isLoggedIn();
    return false;
}

}  // namespace

// ---- Class-wide settings ----

std::string SettingsViewController::webViewControllerClassName() {
    return settingsAboutPages().className;
}

void SettingsViewController::setWebViewControllerClassName(const std::string& name) {
    // Changes which maker launchWebViewForItem looks up; a name with no registered maker makes
    // about rows log an error instead of opening.
    settingsAboutPages().className = name;
}

void SettingsViewController::registerAboutPageClass(const std::string& name, AboutPageMaker maker) {
    // A second registration under the same name replaces the first.
    settingsAboutPages().makers[name] = std::move(maker);
}

// ---- Set-up ----

SettingsViewController::SettingsViewController() {
    title = "Settings";
    // Rows are built at construction, so sections must already be configured when the screen is
    // made.
    setup();
}

SettingsViewController::~SettingsViewController() = default;

void SettingsViewController::setup() {
    // Cleared first, so calling setup again rebuilds the list rather than appending to it, and any
    // rows a subclass added are dropped.
    settingsItems.clear();
    for (const auto& row : kSettingsBaseRows) {
        // A null section means the kind is not configured; with no "Pocket" section, for example,
        // the list has at most seven rows.
        if (QXConfigManager::configForKey(row.type).isNull())
            continue;
        settingsItems.push_back(Dictionary{{settings_rows::kType, row.type}});
    }
}

void SettingsViewController::viewDidLoad() {
    // Sign-ins made while the application was away show on return.
    std::weak_ptr<ui::ViewController> weakSelf = weak_from_this();
    auto& center = platform::current().notifications();
    // The callback holds only a weak reference, so it does not keep a closed screen alive, and it
    // posts the redraw to the main loop, where this screen runs.
    foregroundObserver_ = platform::ObserverRegistration(
        center, center.addObserver(kApplicationWillEnterForegroundNotification, nullptr,
                                   [weakSelf](const platform::Notification&) {
                                       platform::mainLoop().runOnMain([weakSelf] {
                                           if (auto self = weakSelf.lock())
                                               self->setNeedsDisplay();
                                       });
                                   }));
    // Only a number is taken; a missing key or any other kind of value leaves rowHeight_ empty.
    const Value& height = QXConfigManager::configForKey("Settings")["CellHeight"];
    if (height.isNumber())
        rowHeight_ = height.doubleValue();
}

void SettingsViewController::viewWillAppear(bool /*animated*/) {
    if (auto metrics = QXMetrics::instance())
        metrics->recordContentView(kMetricPath);
    // Redrawn on each appearance, so sign-ins made on pushed screens show when the reader comes
    // back.
    setNeedsDisplay();
}

// ---- Rows ----

std::string SettingsViewController::imageNameForItem(const Dictionary& item) const {
    std::string type = item.get(settings_rows::kType).stringOr("");
    for (const auto& row : kSettingsBaseRows) {
        if (type != row.type)
            continue;
        // For a fixed row settingsSignedIn is not asked. For example, a signed-in Twitter row
        // gives the stem "twitter_logged_in", and rowInfo makes it
        // "settings_twitter_logged_in_rest.png".
        if (*row.loggedIn == '\0')
            return row.loggedOut;
        return settingsSignedIn(type) ? row.loggedIn : row.loggedOut;
    }
    // Rows not in the base table, such as a subclass's, take their stem from their own ImageName,
    // or an empty stem if they have none.
    return item.get(settings_rows::kImageName).stringOr("");
}

std::string SettingsViewController::restImage(const std::string& stem) {
    return "settings_" + stem + "_rest.png";
}

std::string SettingsViewController::pressImage(const std::string& stem) {
    return "settings_" + stem + "_press.png";
}

std::string SettingsViewController::rowTitle(const Dictionary& item) const {
    std::string type = item.get(settings_rows::kType).stringOr("");
    if (type == settings_rows::kEmailToMe)
        return "Email to Me";
    if (type == settings_rows::kAboutPartner || type == settings_rows::kAboutQenvo) {
        // Only the two about rows read a configured Title; an empty or absent one falls back to
        // the type name, such as "AboutQenvo".
        std::string configured = QXConfigManager::configForKey(type)["Title"].stringOr("");
        if (!configured.empty())
            return configured;
    }
    if (type == settings_rows::kSendFeedback)
        return "Send Feedback";
    // The other services show their type name, such as "Facebook".
    return type;
}

int SettingsViewController::numberOfRows(int section) const {
    // Only section 0 has rows.
    return section == 0 ? static_cast<int>(settingsItems.size()) : 0;
}

ui::RowInfo SettingsViewController::rowInfo(int section, int row) const {
    ui::RowInfo info;
    // Out-of-range requests get an empty RowInfo rather than indexing past settingsItems.
    if (section != 0 || row < 0 || row >= numberOfRows(0))
        return info;
    const Dictionary& item = settingsItems[static_cast<std::size_t>(row)];
    info.title = rowTitle(item);
    info.kind = item.get(settings_rows::kType).stringOr("");
    // The thumbnail "URL" is a bundle file name, which requestThumbnail resolves.
    info.thumbnailURL = restImage(imageNameForItem(item));
    return info;
}

void SettingsViewController::didSelectRow(int section, int row) {
    if (section != 0 || row < 0 || row >= numberOfRows(0))
        return;
    std::string type =
        settingsItems[static_cast<std::size_t>(row)].get(settings_rows::kType).stringOr("");
    if (type == settings_rows::kFacebook)
        launchFacebookSettings();
    else if (type == settings_rows::kTwitter)
        launchTwitterSettings();
    else if (type == settings_rows::kEmailToMe)
        launchEmailToMeSettings();
    else if (type == settings_rows::kInstapaper)
        launchInstapaperSettings();
    else if (type == settings_rows::kPocket)
        launchReadItLaterSettings();
    else if (type == settings_rows::kAboutPartner)
        launchAboutPartner();
    else if (type == settings_rows::kAboutQenvo)
        launchAboutQenvo();
    else if (type == settings_rows::kSendFeedback)
        launchSendFeedback();
    else
        launchCustomItem(row);
}

void SettingsViewController::launchCustomItem(int /*row*/) {}

bool SettingsViewController::requestThumbnail(const std::string& url, ui::ThumbnailReady ready,
                                              std::shared_ptr<void>& /*handle*/) {
    std::shared_ptr<const std::string> encoded;
    // Split at the last dot into resource name and extension: "settings_pocket_logged_in_rest.png"
    // becomes "settings_pocket_logged_in_rest" and "png". With no dot the whole name is used, with
    // an empty extension.
    auto dot = url.rfind('.');
    auto path = platform::current().bundle().pathForResource(
        url.substr(0, dot), dot == std::string::npos ? "" : url.substr(dot + 1));
    if (path) {
        if (auto bytes = platform::files::read(*path))
            encoded = std::make_shared<const std::string>(std::move(*bytes));
    }
    // ready is called before returning, with null when the file is absent or unreadable, and true
    // is returned in every case.
    ready(std::move(encoded));
    return true;
}

// ---- Service settings and about pages ----

std::shared_ptr<ui::NavigationController> SettingsViewController::navigationToUse() const {
    // If the chosen controller has been destroyed, this screen's own stack is used.
    if (auto chosen = navigationControllerToUse.lock())
        return chosen;
    return navigationController();
}

void SettingsViewController::pushSettingsScreen(const std::shared_ptr<ui::ViewController>& screen) {
    auto navigation = navigationToUse();
    // Nothing is pushed when the maker returned null or there is no stack at all.
    if (screen && navigation)
        navigation->pushViewController(screen, true);
}

void SettingsViewController::launchTwitterSettings() {
    pushSettingsScreen(TwitterSettingsViewController::make());
}

void SettingsViewController::launchFacebookSettings() {
    pushSettingsScreen(FacebookSettingsViewController::make());
}

void SettingsViewController::launchEmailToMeSettings() {
    auto screen = EmailMeSettingsViewController::make();
    // The delegate is set before the push, so save and cancel on that screen come back to this
    // one.
    if (screen)
        screen->setDelegate(std::static_pointer_cast<SettingsViewController>(shared_from_this()));
    pushSettingsScreen(screen);
}

void SettingsViewController::launchInstapaperSettings() {
    auto screen = InstapaperSettingsViewController::make();
    if (screen)
        screen->setDelegate(std::static_pointer_cast<SettingsViewController>(shared_from_this()));
    pushSettingsScreen(screen);
}

void SettingsViewController::launchReadItLaterSettings() {
    auto screen = PocketSettingsViewController::make();
    if (screen)
        screen->setDelegate(std::static_pointer_cast<SettingsViewController>(shared_from_this()));
    pushSettingsScreen(screen);
}

void SettingsViewController::launchAboutPartner() {
    Value section = QXConfigManager::configForKey(settings_rows::kAboutPartner);
    // A section that is not a dictionary becomes an empty one, which launchWebViewForItem rejects
    // for lacking ContentItemKey.
    launchWebViewForItem(section.dictionary() ? *section.dictionary() : Dictionary{});
}

void SettingsViewController::launchAboutQenvo() {
    Value section = QXConfigManager::configForKey(settings_rows::kAboutQenvo);
    launchWebViewForItem(section.dictionary() ? *section.dictionary() : Dictionary{});
}

bool SettingsViewController::launchWebViewForItem(const Dictionary& section) {
    // A downloaded configuration may lack the key: the tap does nothing
    // rather than end the application.
    if (!section.contains("ContentItemKey")) {
        platform::log(platform::LogLevel::Error, "settings", kMisconfiguredAbout);
        return false;
    }
    auto& pages = settingsAboutPages();
    // Looked up by the current class name; a name never registered, or registered with an empty
    // function, logs and opens nothing.
    auto maker = pages.makers.find(pages.className);
    if (maker == pages.makers.end() || !maker->second) {
        platform::log(platform::LogLevel::Error, "settings",
                      "no about page class \"" + pages.className + "\"");
        return false;
    }
    // The maker may return null; pushSettingsScreen then does nothing, yet true is still returned.
    pushSettingsScreen(maker->second(section));
    return true;
}

// ---- Feedback ----

std::string SettingsViewController::deviceInfo() {
    const auto& device = platform::current().device();
    // A zero or negative scale counts as 1, so the size is given in points rather than collapsing
    // to 0. For example, 320x568 points at scale 2 gives "640x1136".
    double scale = device.scale > 0 ? device.scale : 1.0;
    auto pixels = [scale](double points) {
        return std::to_string(static_cast<long long>(std::lround(points * scale)));
    };
    return device.model + " " + device.systemVersion + " " + pixels(device.screenSize.width) + "x" +
           pixels(device.screenSize.height);
}

void SettingsViewController::launchSendFeedback() {
    if (auto metrics = QXMetrics::instance())
        metrics->recordContentView(kFeedbackMetricPath);
    auto& platform = platform::current();
    Value section = QXConfigManager::configForKey(settings_rows::kSendFeedback);
    std::string to = section["To"].stringOr("");
    std::string subject = section["Subject"].stringOr("");
    std::string version = platform.bundle().infoString("CFBundleVersion");
    // The placeholder is replaced only when both subject and version are non-empty; otherwise the
    // subject keeps "__APP_VERSION__" as written.
    if (!subject.empty() && !version.empty())
        subject = replaceAll(subject, "__APP_VERSION__", version);
    std::string body = section["Body"].stringOr("");
    if (!body.empty())
        body = replaceAll(body, "__DEVICE_INFO__", deviceInfo());

    // NotConfigured shows an alert and Unavailable hands a mailto link to the system; only Ready
    // goes on to build the composer.
    switch (platform.device().mailComposer) {
        case platform::MailComposer::NotConfigured:
            ui::showOkAlert("", kCannotSendMail);
            return;
        case platform::MailComposer::Unavailable: {
            // No composer of the platform's own: the desktop's mail program.
            std::string address = "mailto:" + to + "?subject=" + subject;
            platform.openExternalURL(address);
            return;
        }
        case platform::MailComposer::Ready:
            break;
    }
    auto composer = std::make_shared<QenvoMailComposeViewController>();
    if (!to.empty())
        composer->toRecipients = {to};
    composer->subject = subject;
    composer->body = body;
    composer->bodyIsHTML = true;
    std::weak_ptr<ui::ViewController> weakSelf = weak_from_this();
    composer->onFinish = [weakSelf](QenvoMailComposeViewController& finished,
                                    MailComposeResult result) {
        // If this screen is gone when the mail finishes, the composer dismisses itself, so it is
        // not left showing with no handler.
        if (auto self = std::static_pointer_cast<SettingsViewController>(weakSelf.lock()))
            self->mailComposeFinished(finished, result);
        else
            finished.dismissViewController(true);
    };
    std::shared_ptr<ui::ViewController> presenter = navigationToUse();
    // With no navigation controller at all, this screen presents the composer itself.
    if (!presenter)
        presenter = shared_from_this();
    presenter->presentViewController(composer, true);
}

void SettingsViewController::mailComposeFinished(QenvoMailComposeViewController& composer,
                                                 MailComposeResult result) {
    // Only Failed shows an alert; every result dismisses the composer.
    if (result == MailComposeResult::Failed)
        ui::showOkAlert("", kMailFailed);
    composer.dismissViewController(true);
}

// ---- Screens opened from here ----

void SettingsViewController::emailMeSettingsUserDidSave(EmailMeSettingsViewController&) {
    setNeedsDisplay();
}

void SettingsViewController::emailMeSettingsUserDidCancel(EmailMeSettingsViewController& screen) {
    auto navigation = navigationToUse();
    // Popped only when the cancelling screen is on top, so a cancel from a screen that is covered
    // or already gone does not pop some other screen.
    if (navigation && navigation->topViewController().get() == &screen)
        navigation->popViewController(true);
}

void SettingsViewController::settingsUserDidLogin(ReadLaterSettingsViewController&) {
    setNeedsDisplay();
}

void SettingsViewController::settingsUserDidCancel(ReadLaterSettingsViewController& screen) {
    auto navigation = navigationToUse();
    if (navigation && navigation->topViewController().get() == &screen)
        navigation->popViewController(true);
}

}  // namespace velmo
