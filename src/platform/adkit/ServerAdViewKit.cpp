/*
 * Asks the ad server for an ad, reads its answer and shows it in the attached view as an image
 * file, a text, or a web view running the rich-media page with the MRAID container. request()
 * bumps a generation counter, reads the user agent, then sends the HTTP request. Every later
 * callback (answer, image download, time-out, deferred failure) compares the generation it
 * captured with the current one, so work from an older request is dropped. Once something is
 * shown, the rich-media page talks back through navigations that shouldStartLoad intercepts. The
 * "mraid:" commands drive a small state machine: loading, default, expanded, resized, hidden.
 * Interstitial and inline placements differ on expand and close.
 */
#include "platform/adkit/ServerAdViewKit.h"

#include <map>

#include "platform/AsciiText.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/MainThread.h"
#include "platform/NumberText.h"
#include "platform/PercentEncoding.h"
#include "platform/Platform.h"
#include "platform/WebUserAgent.h"
#include "platform/adkit/AdDeviceId.h"
#include "platform/adkit/AdServerRequest.h"
#include "platform/adkit/MraidScript.h"
#include "platform/adkit/RichMediaPage.h"
#include "platform/http/HttpUrl.h"
#include "platform/ui/View.h"

namespace velmo::platform::adkit {

namespace {

// Seconds allowed for an impression-tracking request.
constexpr double kTrackingTimeout = 5;

// The scheme in lower case; "" when there is none.
std::string schemeOf(std::string_view url) {
    std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return {};
    for (char c : url.substr(0, colon)) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '+' || c == '-' || c == '.';
        if (!ok)
            return {};
    }
    return asciiLowercase(url.substr(0, colon));
}

bool isWebAddress(std::string_view url) {
    std::string scheme = schemeOf(url);
    return scheme == "http" || scheme == "https";
}

// "mraid://command?name=value&..." → the command and its decoded values.
struct MraidCall {
    std::string command;
    std::map<std::string, std::string> parameters;
    std::string get(const std::string& name) const {
        auto found = parameters.find(name);
        return found == parameters.end() ? std::string() : found->second;
    }
};

MraidCall parseMraidCall(std::string_view url) {
    MraidCall call;
    // When there is no colon, npos + 1 wraps to 0 and the whole text is read as the rest.
    std::string_view rest = url.substr(url.find(':') + 1);
    while (rest.starts_with("/"))
        rest.remove_prefix(1);
    std::size_t query = rest.find('?');
    call.command = std::string(rest.substr(0, std::min(query, rest.find('/'))));
    if (query == std::string_view::npos)
        return call;
    std::string_view pairs = rest.substr(query + 1);
    while (!pairs.empty()) {
        std::size_t amp = pairs.find('&');
        std::string_view pair = pairs.substr(0, amp);
        std::size_t equals = pair.find('=');
        // Pairs without '=' are skipped. A repeated name keeps its last value, because the map
        // entry is overwritten.
        if (equals != std::string_view::npos)
            call.parameters[percentDecode(pair.substr(0, equals))] =
                percentDecode(pair.substr(equals + 1));
        if (amp == std::string_view::npos)
            break;
        pairs.remove_prefix(amp + 1);
    }
    return call;
}

double number(const std::string& text) {
    return numbertext::leadingDouble(text);
}

std::string jsonSize(double width, double height) {
    return "{\"width\":" + numbertext::formatDouble(width) +
           ",\"height\":" + numbertext::formatDouble(height) + "}";
}

std::string jsonRect(const ui::Rect& rect) {
    return "{\"x\":" + numbertext::formatDouble(rect.x) +
           ",\"y\":" + numbertext::formatDouble(rect.y) +
           ",\"width\":" + numbertext::formatDouble(rect.width) +
           ",\"height\":" + numbertext::formatDouble(rect.height) + "}";
}

// Text inside a single-quoted script literal.
std::string scriptQuoted(std::string_view text) {
    // Backslashes and single quotes are escaped, newlines become \n and carriage returns are
    // dropped, so the result stays one valid literal. For example it's becomes 'it\'s'.
    std::string out = "'";
    for (char c : text) {
        if (c == '\\' || c == '\'')
            out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        if (c == '\r')
            continue;
        out += c;
    }
    return out + "'";
}

}  // namespace

std::string_view mraidStateName(MraidState state) {
    switch (state) {
        case MraidState::Loading:
            return "loading";
        case MraidState::Default:
            return "default";
        case MraidState::Expanded:
            return "expanded";
        case MraidState::Resized:
            return "resized";
        case MraidState::Hidden:
            return "hidden";
    }
    // Reached only for a value outside the enumerators.
    return "loading";
}

// The rich-media page's web view reports here while the kit lives.
class ServerAdViewKit::PageDelegate : public WebViewDelegate {
  public:
    // Holds a plain reference. The destructor's dropWebView clears the web view's delegate, so the
    // page cannot call back into a destroyed kit through this.
    explicit PageDelegate(ServerAdViewKit& kit) : kit_(kit) {}
    bool shouldStartLoad(WebView& webView, const std::string& url, NavigationType type) override {
        return kit_.shouldStartLoad(webView, url, type);
    }
    void didFinishLoad(WebView& webView) override { kit_.pageDidFinishLoad(webView); }

  private:
    ServerAdViewKit& kit_;
};

ServerAdViewKit::ServerAdViewKit(AdKind kind, std::string serverAddress)
    : AdViewKit(kind),
      serverAddress_(std::move(serverAddress)),
      pageDelegate_(std::make_shared<PageDelegate>(*this)) {}

// Stops the request and the tracking fetch, then detaches the web view so no callback outlives the
// kit.
ServerAdViewKit::~ServerAdViewKit() {
    cancel();
    if (trackingTask_)
        trackingTask_->cancel();
    dropWebView();
}

// ---- Requesting ----

void ServerAdViewKit::request(AdRequest request) {
    // cancel() already bumps the generation. The second increment below gives this request a
    // number that no earlier callback holds.
    VELMO_ASSERT_MAIN_THREAD();
    cancel();
    // A new request takes the ad on show away first.
    clearShown();
    inFlight_ = true;
    std::uint64_t generation = ++generation_;
    injectedMarkup_ = request.injectedMarkup;

    // The failure is deferred through failLater, so the owner hears it on a later turn of the run
    // loop rather than from inside request().
    if (request.site <= 0 || request.zone <= 0) {
        log("Can not update without a proper site and zone.");
        failLater(0, "Missing site or zone.");
        return;
    }
    // The time-out only fires while this same request is still in flight. rendered() and fail()
    // cancel it as well.
    if (request.timeoutSeconds > 0) {
        timeout_ = ScopedTimer(
            mainLoop().schedule(request.timeoutSeconds, [weakSelf = weak_from_this(), generation] {
                auto self = std::static_pointer_cast<ServerAdViewKit>(weakSelf.lock());
                if (self && self->inFlight_ && self->generation_ == generation)
                    self->fail(0, "The ad request timed out.");
            }));
    }
    // The user agent is read once per process, from a web view.
    WebUserAgent::read([weakSelf = weak_from_this(), request = std::move(request),
                        generation](const std::string& userAgent) mutable {
        auto self = std::static_pointer_cast<ServerAdViewKit>(weakSelf.lock());
        // The read may finish after a cancel or a newer request. Such a stale result is ignored.
        if (!self || !self->inFlight_ || self->generation_ != generation)
            return;
        self->userAgent_ = userAgent;
        self->send(std::move(request), generation);
    });
}

void ServerAdViewKit::send(AdRequest request, std::uint64_t generation) {
    auto& platform = current();
    RequestEnvironment environment;
    // A device scale of zero or less is sent as 1.
    environment.scale = platform.device().scale > 0 ? platform.device().scale : 1;
    environment.userAgent = userAgent_;
    environment.deviceId = adDeviceId(platform.preferences());
    std::string url = adRequestURL(serverAddress_, adRequestParameters(request, environment));
    requestURLs_.push_back(url);

    HttpRequest http;
    http.url = url;
    http.userAgent = userAgent_;
    // With no time-out in the request, the HTTP client waits 60 seconds.
    http.timeoutSeconds = request.timeoutSeconds > 0 ? request.timeoutSeconds : 60;
    HttpCallbacks callbacks;
    callbacks.onComplete = [weakSelf = weak_from_this(), generation](const HttpResult& result) {
        if (auto self = std::static_pointer_cast<ServerAdViewKit>(weakSelf.lock()))
            self->answerArrived(result, generation);
    };
    task_ = platform.http().start(std::move(http), std::move(callbacks));
}

void ServerAdViewKit::answerArrived(const HttpResult& result, std::uint64_t generation) {
    // An answer for an older or cancelled request is dropped without touching task_.
    if (!inFlight_ || generation != generation_)
        return;
    task_.reset();
    if (!result.ok()) {
        fail(0, result.error ? result.error->description : "Ad request failed.");
        return;
    }
    if (result.response->status != 200) {
        fail(0, "Non-200 response from ad server.");
        return;
    }
    AdAnswer answer = parseAdAnswer(result.response->body);
    if (auto* error = std::get_if<AdAnswerError>(&answer)) {
        // Code 0 and the "no ad in response" code fail silently. The "server has no ad" code is
        // logged as info and any other code as an error. All of them reach the owner through fail
        // with the server's code.
        if (error->code != 0 && error->code != kAdErrorNoAdInResponse) {
            std::string line =
                "Error response from server. Error code: " + std::to_string(error->code) +
                ".  Error message:" + error->message;
            log(error->code == kAdErrorServerHasNoAd ? LogLevel::Info : LogLevel::Error, "ads",
                line);
        }
        fail(error->code, error->message);
        return;
    }
    // A successful answer is turned into a creative, and the kind of that creative picks the
    // rendering.
    render(creativeFor(std::get<AdDescriptor>(answer)), generation);
}

// ---- Rendering ----

void ServerAdViewKit::render(const AdCreative& creative, std::uint64_t generation) {
    switch (creative.kind) {
        case AdCreativeKind::Text:
            showText(creative);
            return;
        case AdCreativeKind::ExternalCampaign:
            // Outside campaigns are never shown: the ad shows nothing, and
            // the owner hears so instead of waiting for an answer.
            fail(kNothingToShowCode, "Outside campaign ads are not shown.");
            return;
        case AdCreativeKind::RichMedia:
            if (creative.content.empty()) {
                log("Ad descriptor missing ad content: " + creative.clickURL);
                fail(kNothingToShowCode, "Ad descriptor missing ad content.");
                return;
            }
            showRichMedia(creative);
            return;
        case AdCreativeKind::Image:
            break;
    }
    // Only web addresses are fetched (the HTTP client refuses the rest).
    HttpRequest http;
    http.url = creative.imageURL;
    http.userAgent = userAgent_;
    http.timeoutSeconds = 30;
    HttpCallbacks callbacks;
    callbacks.onComplete = [weakSelf = weak_from_this(), generation,
                            creative](const HttpResult& result) {
        auto self = std::static_pointer_cast<ServerAdViewKit>(weakSelf.lock());
        // The downloaded image file is named by the MD5 of its address inside the caches'
        // ad-images directory. The same address therefore reuses one file, and it is written
        // atomically.
        if (!self || !self->inFlight_ || self->generation_ != generation)
            return;
        self->task_.reset();
        if (!result.ok() || result.response->status != 200 || result.response->body.empty()) {
            self->fail(0, "Image download failure.");
            return;
        }
        std::string directory = files::join(current().directories().caches(), "ad-images");
        std::string path = files::join(directory, md5Hex(creative.imageURL));
        if (!files::createDirectories(directory) ||
            !files::writeAtomically(path, result.response->body)) {
            self->fail(0, "Image download failure.");
            return;
        }
        self->showImage(creative, path);
    };
    // Checked before starting the fetch. A non-web image address fails at once with the same
    // message as a failed download.
    if (!isWebAddress(creative.imageURL)) {
        fail(0, "Image download failure.");
        return;
    }
    task_ = current().http().start(std::move(http), std::move(callbacks));
}

void ServerAdViewKit::showImage(const AdCreative& creative, const std::string& path) {
    // Without an attached view the creative still counts as rendered; nothing is drawn.
    if (auto view = attachedView()) {
        view->setImage(ui::Image{creative.imageURL, path});
        view->setTapHandler([weakSelf = weak_from_this()] {
            if (auto self = weakSelf.lock())
                self->tap();
        });
        view->contentChanged();
    }
    rendered(creative);
}

void ServerAdViewKit::showText(const AdCreative& creative) {
    if (auto view = attachedView()) {
        view->setText(creative.text);
        view->setTapHandler([weakSelf = weak_from_this()] {
            if (auto self = weakSelf.lock())
                self->tap();
        });
        view->contentChanged();
    }
    rendered(creative);
}

void ServerAdViewKit::showRichMedia(const AdCreative& creative) {
    auto view = attachedView();
    // The page width comes from the attached view's frame, or 0 when no view is attached.
    double width = view ? view->frame().width : 0;
    webView_ = current().makeWebView();
    webView_->setDelegate(pageDelegate_);
    webView_->setScrollEnabled(false);
    webView_->setDataDetectorsNone();
    // Loading marks this as a fresh page, so the first pageDidFinishLoad records the default frame
    // and announces readiness.
    state_ = MraidState::Loading;
    if (auto target = delegate())
        target->adKitDidMakeWebView(*this, *webView_);
    // The page is kept so closeAd can reload it after the ad was expanded to a page of its own.
    defaultPage_ = richMediaPage(width, injectedMarkup_, mraidContainerScript(), creative.content);
    // shouldStartLoad passes every navigation through while ownLoad_ is set, so the kit's own page
    // load is neither blocked nor taken for a click.
    ownLoad_ = true;
    webView_->loadHTMLString(defaultPage_, "");
    ownLoad_ = false;
    if (view) {
        view->setWebView(webView_);
        view->contentChanged();
    }
    rendered(creative);
}

void ServerAdViewKit::rendered(const AdCreative& creative) {
    // Marks the request done and cancels its time-out. The render time is also what
    // lastRenderTime() reports.
    shown_ = creative;
    inFlight_ = false;
    timeout_.cancel();
    lastRender_ = mainLoop().now();
    if (!creative.trackURL.empty())
        track(creative.trackURL);
    // Holds the kit alive while the owner runs, in case the owner drops its last reference from
    // inside the callback.
    auto keep = shared_from_this();
    if (auto target = delegate())
        target->adKitDidReceiveAd(*this);
}

void ServerAdViewKit::track(const std::string& url) {
    // Only http and https tracking addresses are fetched; others are logged and skipped.
    if (!isWebAddress(url)) {
        log("Unable to perform ad tracking with URL: " + url);
        return;
    }
    HttpRequest http;
    http.url = url;
    http.userAgent = userAgent_;
    // The cache is bypassed so each impression reaches the server.
    http.ignoreCache = true;
    http.timeoutSeconds = kTrackingTimeout;
    trackingTask_ = current().http().start(std::move(http), {});
}

// Ends the request and stops its timers and its main HTTP task. Anything already shown stays on
// show.
void ServerAdViewKit::fail(int code, const std::string& message) {
    inFlight_ = false;
    timeout_.cancel();
    answer_.cancel();
    if (task_) {
        task_->cancel();
        task_.reset();
    }
    auto keep = shared_from_this();
    if (auto target = delegate())
        target->adKitDidFailToReceiveAd(*this, AdKitError{code, message});
}

void ServerAdViewKit::failLater(int code, std::string message) {
    // Captures the current generation, so a request started before the timer fires makes this
    // failure a no-op.
    std::uint64_t generation = generation_;
    answer_ = ScopedTimer(mainLoop().schedule(
        0, [weakSelf = weak_from_this(), generation, code, message = std::move(message)] {
            auto self = std::static_pointer_cast<ServerAdViewKit>(weakSelf.lock());
            if (self && self->inFlight_ && self->generation_ == generation)
                self->fail(code, message);
        }));
}

// The generation bump invalidates every pending callback. The expanded-page fetch is cancelled
// too, but the shown ad and its state stay as they are.
void ServerAdViewKit::cancel() {
    inFlight_ = false;
    ++generation_;
    timeout_.cancel();
    answer_.cancel();
    if (task_) {
        task_->cancel();
        task_.reset();
    }
    if (expandTask_) {
        expandTask_->cancel();
        expandTask_.reset();
    }
}

void ServerAdViewKit::clearShown() {
    shown_.reset();
    dropWebView();
    // Back to Loading, so the next page's first load is treated as a fresh ad.
    state_ = MraidState::Loading;
    if (auto view = attachedView()) {
        view->setImage(std::nullopt);
        view->setText(std::nullopt);
        view->setWebView(nullptr);
        view->setTapHandler({});
        view->contentChanged();
    }
}

void ServerAdViewKit::dropWebView() {
    if (!webView_)
        return;
    // The delegate is cleared before stopping, so no navigation or finish from this web view
    // reaches the kit afterwards.
    webView_->setDelegate({});
    webView_->stopLoading();
    webView_.reset();
}

// ---- Clicks ----

void ServerAdViewKit::tap() {
    VELMO_ASSERT_MAIN_THREAD();
    // Only image and text ads use the view's tap handler. Rich-media clicks arrive as navigations
    // through shouldStartLoad.
    if (!shown_ || shown_->clickURL.empty())
        return;
    if (shown_->kind != AdCreativeKind::Image && shown_->kind != AdCreativeKind::Text)
        return;
    click(shown_->clickURL, nullptr, false);
}

void ServerAdViewKit::click(const std::string& url, WebView* webView, bool allowBrowsing) {
    auto keep = shared_from_this();
    if (auto target = delegate())
        target->adKitClicked(*this, url, webView, allowBrowsing);
}

// Checks run in this order: foreign web views are refused, the kit's own loads pass, then console
// logging, MRAID commands and bridge URLs are consumed. After that, about: passes, reader-started
// navigations become clicks, and web or data addresses load inside the ad. Anything else is
// refused with a warning.
bool ServerAdViewKit::shouldStartLoad(WebView& webView, const std::string& url,
                                      NavigationType type) {
    if (&webView != webView_.get())
        return false;
    if (ownLoad_)
        return true;
    std::string scheme = schemeOf(url);
    if (scheme == "console") {
        // The text after the first colon is percent-decoded and logged, and the navigation is
        // cancelled.
        log("UIWebView console: " + percentDecode(url.substr(url.find(':') + 1)));
        return false;
    }
    if (scheme == "mraid") {
        handleMraid(webView, url);
        return false;
    }
    // Bridge URLs are exactly "zz" (as the bridge reads them).
    if (url.starts_with("zz:")) {
        auto keep = shared_from_this();
        if (auto target = delegate())
            target->adKitBridgeURL(*this, webView, url, type);
        return false;
    }
    if (scheme == "about")
        return true;
    // Only a navigation the reader started is a click; the page's own
    // fetches of web pages (frames of its creative) load in the ad.
    if (type == NavigationType::LinkClicked || type == NavigationType::FormSubmitted) {
        // allowBrowsing is false here. MRAID "open" passes true.
        click(url, &webView, false);
        return false;
    }
    if (isWebAddress(url) || scheme == "data")
        return true;
    log(LogLevel::Warning, "ads", "A rich-media ad's page tried to load " + url + " without a tap");
    return false;
}

void ServerAdViewKit::pageDidFinishLoad(WebView& webView) {
    // Only the first finish after a fresh page counts. Later loads, such as an expanded page or
    // the reloaded default page, leave the state alone.
    if (&webView != webView_.get() || state_ != MraidState::Loading)
        return;
    if (auto view = attachedView()) {
        // The frame at first load becomes the default position. resize and close return to it.
        defaultX_ = view->frame().x;
        defaultY_ = view->frame().y;
        defaultWidth_ = view->frame().width;
        defaultHeight_ = view->frame().height;
    }
    state_ = MraidState::Default;
    // Properties are sent before the state and ready calls, so the script already has them when it
    // signals readiness.
    pushProperties();
    webView.evaluateJavaScript("mraid._setState('default');mraid._ready();");
}

// ---- MRAID ----

void ServerAdViewKit::pushProperties() {
    if (!webView_)
        return;
    const auto& device = current().device();
    Size screen = device.orientedScreenSize();
    ui::Rect frame;
    if (auto view = attachedView())
        frame = view->frame();
    // Each default coordinate falls back to the current frame until pageDidFinishLoad has recorded
    // it.
    ui::Rect defaultFrame{defaultX_.value_or(frame.x), defaultY_.value_or(frame.y),
                          defaultWidth_.value_or(frame.width),
                          defaultHeight_.value_or(frame.height)};
    std::string properties = "{\"placementType\":\"";
    properties += kind() == AdKind::Interstitial ? "interstitial" : "inline";
    // The maximum size and the screen size are both the device's screen in its current
    // orientation.
    properties += "\",\"viewable\":true,\"maxSize\":" + jsonSize(screen.width, screen.height);
    properties += ",\"screenSize\":" + jsonSize(screen.width, screen.height);
    properties += ",\"defaultPosition\":" + jsonRect(defaultFrame);
    properties += ",\"currentPosition\":" + jsonRect(frame);
    // Calendars and the photo album are not on this platform.
    properties +=
        ",\"supports\":{\"sms\":false,\"tel\":false,\"calendar\":false,"
        "\"storePicture\":false,\"inlineVideo\":true}}";
    webView_->evaluateJavaScript("mraid._setProperties(" + properties + ");");
}

// The native state is updated even without a web view; the script is told only when one exists.
void ServerAdViewKit::setState(MraidState state) {
    state_ = state;
    if (webView_) {
        webView_->evaluateJavaScript("mraid._setState('" + std::string(mraidStateName(state)) +
                                     "');");
    }
}

void ServerAdViewKit::mraidError(const std::string& message, const std::string& action) {
    log(LogLevel::Warning, "ads", "MRAID " + action + ": " + message);
    if (webView_) {
        webView_->evaluateJavaScript("mraid._error(" + scriptQuoted(message) + "," +
                                     scriptQuoted(action) + ");");
    }
}

void ServerAdViewKit::handleMraid(WebView& /*webView*/, const std::string& url) {
    MraidCall call = parseMraidCall(url);
    const std::string& command = call.command;
    if (command == "open") {
        std::string target = call.get("url");
        if (target.empty())
            mraidError("open needs an address.", "open");
        else
            click(target, webView_.get(), true);
    } else if (command == "close") {
        closeAd();
    } else if (command == "expand") {
        expand(call.get("url"));
    } else if (command == "resize") {
        // Resizing requires earlier valid resize properties and a default or resized state. Each
        // refusal is reported to the script.
        if (!resizePropertiesSet_) {
            mraidError("Resize properties are not set.", "resize");
            return;
        }
        if (state_ != MraidState::Default && state_ != MraidState::Resized) {
            mraidError("Only an ad in its default or resized state can resize.", "resize");
            return;
        }
        if (auto view = attachedView()) {
            // The resized frame is the default origin plus the offsets. For example, a default at
            // (0,100) with offsets (10,-20) and size 300×250 becomes (10,80,300,250).
            ui::Rect frame{defaultX_.value_or(view->frame().x) + resizeOffsetX_,
                           defaultY_.value_or(view->frame().y) + resizeOffsetY_, resizeWidth_,
                           resizeHeight_};
            view->setFrame(frame);
        }
        pushProperties();
        setState(MraidState::Resized);
    } else if (command == "setResizeProperties") {
        resizeWidth_ = number(call.get("width"));
        resizeHeight_ = number(call.get("height"));
        resizeOffsetX_ = number(call.get("offsetX"));
        resizeOffsetY_ = number(call.get("offsetY"));
        // Both sides must be at least 50. For example width=320 with height=40 leaves the
        // properties unset, and a later resize is refused. A valid call afterwards replaces all
        // four values.
        resizePropertiesSet_ = resizeWidth_ >= 50 && resizeHeight_ >= 50;
        if (!resizePropertiesSet_)
            mraidError("A resized ad is at least 50 by 50.", "setResizeProperties");
    } else if (command == "setExpandProperties") {
        useCustomClose_ = call.get("useCustomClose") == "true";
    } else if (command == "useCustomClose") {
        useCustomClose_ = call.get("useCustomClose") == "true";
    } else if (command == "setOrientationProperties") {
        // Orientation changes stay allowed unless the value is exactly "false". Any force value
        // other than "portrait" or "landscape" becomes "none".
        orientation_.allowOrientationChange = call.get("allowOrientationChange") != "false";
        std::string force = call.get("forceOrientation");
        orientation_.forceOrientation =
            force == "portrait" || force == "landscape" ? force : std::string("none");
    } else if (command == "playVideo") {
        std::string target = call.get("url");
        // Only http and https video addresses reach the owner.
        if (!isWebAddress(target)) {
            mraidError("playVideo needs a web address.", "playVideo");
            return;
        }
        auto keep = shared_from_this();
        if (auto owner = delegate())
            owner->adKitPlayVideo(*this, target);
    } else if (command == "storePicture" || command == "createCalendarEvent") {
        mraidError("Not supported on this device.", command);
    } else {
        mraidError("Unknown command.", command);
    }
}

void ServerAdViewKit::expand(const std::string& url) {
    // Interstitials are refused, as are ads that are not in the default or resized state.
    if (kind() == AdKind::Interstitial) {
        mraidError("An interstitial cannot expand.", "expand");
        return;
    }
    if (state_ != MraidState::Default && state_ != MraidState::Resized) {
        mraidError("Only an ad in its default or resized state can expand.", "expand");
        return;
    }
    if (auto view = attachedView()) {
        Size screen = current().device().orientedScreenSize();
        // The view fills the oriented screen from the origin, and Expanded is set before any page
        // is fetched.
        view->setFrame({0, 0, screen.width, screen.height});
    }
    pushProperties();
    setState(MraidState::Expanded);
    // An empty address expands the current page in place.
    if (url.empty())
        return;
    if (!isWebAddress(url)) {
        mraidError("Only web pages can be expanded to.", "expand");
        return;
    }
    HttpRequest http;
    http.url = url;
    http.userAgent = userAgent_;
    http.timeoutSeconds = 30;
    HttpCallbacks callbacks;
    callbacks.onComplete = [weakSelf = weak_from_this(), url](const HttpResult& result) {
        auto self = std::static_pointer_cast<ServerAdViewKit>(weakSelf.lock());
        // The fetched page is dropped when the web view is gone or the ad has left Expanded, for
        // example after a close.
        if (!self || !self->webView_ || self->state_ != MraidState::Expanded)
            return;
        self->expandTask_.reset();
        // Any status below 400 is used as a page.
        if (!result.ok() || result.response->status >= 400) {
            self->mraidError("The expanded page did not load.", "expand");
            return;
        }
        std::string page = withContainerInHead(result.response->body, self->injectedMarkup_,
                                               mraidContainerScript());
        self->ownLoad_ = true;
        self->webView_->loadHTMLString(page, baseURLOf(url));
        self->ownLoad_ = false;
    };
    expandTask_ = current().http().start(std::move(http), std::move(callbacks));
}

void ServerAdViewKit::closeAd() {
    if (state_ == MraidState::Expanded || state_ == MraidState::Resized) {
        // Read before the pending fetch is cancelled. While the expanded page is still being
        // fetched it has not replaced the first page, so nothing needs reloading.
        bool hadOwnPage = expandTask_ == nullptr && webView_ &&
                          webView_->currentURL() != "about:blank" &&
                          !webView_->currentURL().empty();
        if (expandTask_) {
            expandTask_->cancel();
            expandTask_.reset();
        }
        // The view returns to the recorded default frame; each missing coordinate keeps the
        // current value.
        if (auto view = attachedView()) {
            ui::Rect frame = view->frame();
            view->setFrame({defaultX_.value_or(frame.x), defaultY_.value_or(frame.y),
                            defaultWidth_.value_or(frame.width),
                            defaultHeight_.value_or(frame.height)});
        }
        // An ad expanded to a page of its own gets its first page back.
        if (hadOwnPage && webView_) {
            ownLoad_ = true;
            webView_->loadHTMLString(defaultPage_, "");
            ownLoad_ = false;
        }
        pushProperties();
        setState(MraidState::Default);
        return;
    }
    // Loading and Hidden ads ignore close.
    if (state_ != MraidState::Default)
        return;
    // A default-state interstitial leaves closing to the owner. An inline ad hides its view and
    // reports Hidden.
    if (kind() == AdKind::Interstitial) {
        auto keep = shared_from_this();
        if (auto target = delegate())
            target->adKitCloseButtonPressed(*this);
        return;
    }
    if (auto view = attachedView())
        view->setHidden(true);
    setState(MraidState::Hidden);
}

// ---- Interstitials ----

void ServerAdViewKit::showInterstitial() {
    // Properties are pushed again after the base class shows the interstitial.
    AdViewKit::showInterstitial();
    if (webView_)
        pushProperties();
}

}  // namespace velmo::platform::adkit
