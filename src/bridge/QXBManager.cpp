#include "bridge/QXBManager.h"

#include <algorithm>
#include <vector>

#include "bridge/QXB.h"
#include "bridge/QXBCommandFactory.h"
#include "bridge/QXBUrl.h"
#include "platform/AppContext.h"
#include "platform/Log.h"
#include "platform/MainThread.h"
#include "platform/Platform.h"
#include "platform/ui/Alert.h"
#include "platform/ui/ViewController.h"
#include "qxkernel/Utility/QXFormat.h"

namespace velmo {

namespace {

constexpr std::string_view kQueueReadyScript = "Api.queueReady()";

// Origins by web view, dropped once their web view is gone. Main thread only,
// like every web view.
struct OriginEntry {
    const platform::WebView* view;
    std::weak_ptr<const platform::WebView> alive;
    QXBOrigin origin;
};

struct Origins {
    std::vector<OriginEntry> entries;
};

std::vector<OriginEntry>& origins() {
    return platform::AppContext::current().get<Origins>().entries;
}

// The origin set for the web view, read in place; none when nobody set one.
const QXBOrigin* originFor(const platform::WebView& webView) {
    for (const OriginEntry& entry : origins()) {
        if (entry.view == &webView && !entry.alive.expired())
            return &entry.origin;
    }
    return nullptr;
}

// Whether the page the web view shows may run the command.
bool pageMayRun(const platform::WebView& webView, std::string_view commandName) {
    const QXBOrigin* origin = originFor(webView);
    return origin && origin->allows(webView.currentURL(), commandName);
}

// Whether the page may run the command only after the reader confirms.
bool pageNeedsConfirmation(const platform::WebView& webView, std::string_view commandName) {
    const QXBOrigin* origin = originFor(webView);
    return origin && origin->needsConfirmation(webView.currentURL(), commandName);
}

// Asks the reader before an ad's page acts in their name; a refusal answers
// the page as cancelled (code 2).
void runOnceConfirmed(std::shared_ptr<QXBCommand> command) {
    auto alert = std::make_shared<ui::Alert>(
        QXBManager::kConfirmSocialTitle, QXBManager::kConfirmSocialMessage,
        std::vector<std::string>{"Cancel", QXBManager::kConfirmSocialButton});
    alert->cancelButtonIndex = 0;
    alert->onDismiss = [command](int index) {
        if (index == 1)
            command->execute();
        else
            command->abortedResponse();
    };
    alert->show();
}

std::shared_ptr<QXBCommandFactory> registry() {
    QXB::initialize();
    return QXBCommandFactory::instance();
}

}  // namespace

bool QXBManager::registerCommand(const QXBCommandClass& commandClass) {
    VELMO_ASSERT_MAIN_THREAD();
    return registry()->registerCommand(commandClass);
}

void QXBManager::registerCommandSet(const QXBCommandSet& set) {
    VELMO_ASSERT_MAIN_THREAD();
    registry()->registerCommandSet(set);
}

bool QXBManager::isRegistered(const std::string& commandName) {
    return registry()->commandClassFor(commandName).has_value();
}

bool QXBManager::webView(platform::WebView& webView, const std::string& url,
                         platform::NavigationType /*navigationType*/,
                         const std::shared_ptr<ui::ViewController>& viewController) {
    VELMO_ASSERT_MAIN_THREAD();
    if (!QXBUrl::isBridgeURL(url))
        return true;
    // Both stay alive until the dispatch is over, whatever the command does
    // to its screen.
    std::shared_ptr<platform::WebView> view = webView.weak_from_this().lock();
    std::shared_ptr<ui::ViewController> screen = viewController;

    std::string_view name = QXBUrl::commandName(url).value_or("");
    if (url.size() > QXBUrl::kMaxLength) {
        // The name, too, is the page's text: only its start is logged.
        platform::log(
            velmo::format("Command Not Allowed: %@ (the URL has %llu bytes, more than "
                          "%llu)",
                          name.substr(0, 64), static_cast<unsigned long long>(url.size()),
                          static_cast<unsigned long long>(QXBUrl::kMaxLength)));
    } else if (!pageMayRun(webView, name)) {
        platform::log("Command Not Allowed: " + std::string(name));
    } else if (auto command = registry()->commandFromURL(url, view, screen)) {
        if (pageNeedsConfirmation(webView, name))
            runOnceConfirmed(std::move(command));
        else
            command->execute();
    }
    webView.evaluateJavaScript(std::string(kQueueReadyScript));
    return false;
}

void QXBManager::setOrigin(const platform::WebView& webView, QXBOrigin origin) {
    VELMO_ASSERT_MAIN_THREAD();
    auto& entries = origins();
    std::erase_if(entries, [&](const OriginEntry& entry) {
        return entry.view == &webView || entry.alive.expired();
    });
    entries.push_back({&webView, webView.weak_from_this(), std::move(origin)});
}

QXBOrigin QXBManager::originOf(const platform::WebView& webView) {
    VELMO_ASSERT_MAIN_THREAD();
    const QXBOrigin* origin = originFor(webView);
    return origin ? *origin : QXBOrigin::none();
}

Dictionary QXBManager::qxbOptions() {
    Dictionary options{
        {"adlib", Value("4.0")},        {"one_touch_social", Value("1.2")},
        {"photo_upload", Value("1.2")}, {"app_blast", Value("1.0")},
        {"microsite", Value("1.0")},    {"base_api", Value("1.0")},
    };
    if (platform::Platform::isInstalled() &&
        platform::Platform::current().device().passLibraryAvailable) {
        options.set("passbook", Value("1.0"));
    }
    return options;
}

std::string QXBManager::injectedHTML() {
    std::string html = "<!-- Qenvo Qxb Api Begin -->\n";
    for (const auto& [feature, version] : qxbOptions()) {
        html += "<meta name=\"qxb:" + feature + "\" content=\"" + version.stringValue() + "\"/>\n";
    }
    html += "<!-- Qenvo Qxb Api End -->\n";
    return html;
}

std::string QXBManager::convertQXBUrl(std::string_view url) {
    std::string text(url);
    // Only the leading scheme changes: the same letters further on (a host
    // such as pizza.example for the scheme "zz") stay as they are.
    std::string_view scheme = QXBUrl::scheme(url);
    if (!scheme.empty())
        text = "http" + text.substr(scheme.size());

    std::string base = text;
    std::string fragment;
    bool hasFragment = false;
    if (std::count(text.begin(), text.end(), '#') == 1) {
        std::size_t hash = text.find('#');
        base = text.substr(0, hash);
        fragment = text.substr(hash + 1);
        hasFragment = true;
    }

    std::string converted = base;
    converted += base.find('?') != std::string::npos ? "&" : "?";
    bool first = true;
    for (const auto& [feature, version] : qxbOptions()) {
        if (!first)
            converted += "&";
        first = false;
        converted += feature + "=" + version.stringValue();
    }
    if (hasFragment)
        converted += "#" + fragment;
    return converted;
}

}  // namespace velmo
