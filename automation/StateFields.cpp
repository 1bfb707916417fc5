/*
 * Computes each member of the "state" event from the runner when it is called. The members cover
 * the clock, the screen model (stack, presented chain, front screen, alert, list rows), the front
 * web view, the application delegate, buttons, forms, panels, push, network and search. A function
 * whose subject is absent returns an empty Value instead of leaving its key out. stateFields pairs
 * each key with its function, in the order the event lists them.
 */
#include "StateFields.h"

#include "Classes/VelmoAppDelegate.h"
#include "Classes/VelmoDataSource.h"
#include "Classes/VelmoViewController.h"
#include "Classes/VelmoZoomList.h"
#include "ListReport.h"
#include "MenuReport.h"
#include "NameList.h"
#include "Runner.h"
#include "ads/QenvoAdView.h"
#include "platform/OfflineRequestQueue.h"
#include "platform/ui/ButtonContent.h"
#include "platform/ui/FormContent.h"
#include "platform/ui/SearchContent.h"
#include "qxkernel/Utility/PreferenceKeys.h"

namespace velmo::runner {
namespace {

Value now(Runner& runner) {
    return runner.platform().runLoop().now();
}

Value stack(Runner& runner) {
    return names(runner.screens().navigationStackNames());
}

Value presented(Runner& runner) {
    return names(runner.screens().presentedChainNames());
}

// Reports the class name of the front screen, or null when there is none.
Value front(Runner& runner) {
    auto screen = runner.screens().frontScreen();
    return screen ? Value(screen->className()) : Value();
}

// Null when no alert is up; otherwise reports the alert's title, message and button names.
Value alert(Runner& runner) {
    auto shown = runner.screens().currentAlert();
    if (!shown)
        return {};
    return Dictionary{
        {"title", shown->title}, {"message", shown->message}, {"buttons", names(shown->buttons)}};
}

// Null means no list is on the front screen, which is different from an empty array for a list
// with no rows. The digest, kind, thumbnail and ad keys are added only when they have a value, so
// plain rows stay short.
Value rows(Runner& runner) {
    auto& host = runner.screens();
    if (!host.frontList())
        return {};
    Array out;
    for (const auto& row : host.frontRows()) {
        Dictionary entry{{"title", row.title}, {"subtitle", row.subtitle}};
        if (!row.digest.empty())
            entry.set("digest", row.digest);
        if (!row.kind.empty())
            entry.set("kind", row.kind);
        if (!row.thumbnailURL.empty())
            entry.set("thumbnail", row.thumbnailURL);
        if (row.isAd)
            entry.set("ad", true);
        out.emplace_back(std::move(entry));
    }
    return Value(std::move(out));
}

// The streaming controls of the list on screen, or null without a list.
Value frontListControls(Runner& runner) {
    auto* list = runner.screens().frontList();
    return list ? Value(listControls(*list)) : Value();
}

// "view" uses the watcher's number for this web view, so it matches the "view" field of the "load"
// and "script" events. It is 0 when the watcher has not reported on the view yet.
Value page(Runner& runner) {
    auto view = runner.frontWebView();
    if (!view)
        return {};
    return Dictionary{{"view", runner.webViews().idOf(*view)},
                      {"url", view->currentURL()},
                      {"loading", view->isLoading()}};
}

// Before launch only "launched": false is reported. The delegate's flags appear once the delegate
// exists.
Value app(Runner& runner) {
    const auto& delegate = runner.app();
    if (!delegate)
        return Dictionary{{"launched", false}};
    return Dictionary{{"launched", true},
                      {"active", delegate->isApplicationActive()},
                      {"launching", delegate->applicationIsLaunching()},
                      {"databaseIsUpdated", delegate->databaseIsUpdated()},
                      {"refreshingDatabase", delegate->refreshingDatabase()},
                      {"notificationsSuspended", delegate->notificationsSuspended()}};
}

// The buttons the reader sees; null when there are none.
Value buttons(Runner& runner) {
    auto* content = runner.frontButtons();
    if (!content)
        return {};
    Array out;
    for (const auto& button : content->buttons()) {
        // Buttons are always listed with a name and an enabled flag. "selected" is added only when
        // it is true.
        Dictionary entry{{"name", button.name}, {"enabled", button.enabled}};
        if (button.selected)
            entry.set("selected", true);
        out.emplace_back(std::move(entry));
    }
    return Value(std::move(out));
}

// The form of the screen the reader sees: its fields (a password's value is
// never shown, only whether it is filled), notes and the focused field.
Value form(Runner& runner) {
    auto* content = runner.frontForm();
    if (!content)
        return {};
    auto state = content->formState();
    Array fields;
    for (const auto& field : state.fields) {
        Dictionary entry{{"name", field.name}, {"label", field.label}};
        // For a secure field the value itself is never copied into the event; only whether it is
        // empty is reported.
        if (field.secure) {
            entry.set("secure", Value(true));
            entry.set("filled", Value(!field.value.empty()));
        } else {
            entry.set("value", Value(field.value));
        }
        fields.emplace_back(std::move(entry));
    }
    Array notes;
    for (const auto& note : state.notes)
        notes.emplace_back(note);
    return Dictionary{{"fields", Value(std::move(fields))},
                      {"notes", Value(std::move(notes))},
                      {"focused", Value(state.focusedField)}};
}

// The panel over a screen ("Saving to Instapaper...", "Saved").
Value panel(Runner& runner) {
    // This relies on screenWithPanel returning only screens that have a panel, so panel() is read
    // directly.
    auto screen = runner.screenWithPanel();
    if (!screen)
        return {};
    return Dictionary{{"screen", Value(screen->className())},
                      {"text", Value(screen->panel()->text)},
                      {"spinner", Value(screen->panel()->spinner)}};
}

// The platform's push side: the badge, the types asked for and granted,
// the registrations waiting for the network.
Value push(Runner& runner) {
    auto& notifications = runner.platform().remoteNotifications();
    // The sizes of the notification list and of the offline queue are cast to std::int64_t to
    // build the Value.
    return Dictionary{
        {"badge", notifications.applicationIconBadgeNumber()},
        {"requestedTypes", notifications.requestedRemoteNotificationTypes()},
        {"enabledTypes", notifications.enabledRemoteNotificationTypes()},
        {"delivered", notifications.deliveredCount()},
        {"localNotifications",
         static_cast<std::int64_t>(notifications.scheduledLocalNotifications().size())},
        {"waitingRequests",
         static_cast<std::int64_t>(platform::OfflineRequestQueue::shared()->waitingCount())},
    };
}

Value tagsOf(const std::vector<std::string>& tags) {
    return names(tags);
}

// The main screen once it exists: its list, category, stored filters and
// the breaking-news alerts it holds.
Value mainScreen(Runner& runner) {
    // Null until the delegate exists and has made its main view controller.
    const auto& delegate = runner.app();
    auto screen = delegate ? delegate->velmoViewController() : nullptr;
    if (!screen)
        return {};
    auto& preferences = runner.platform().preferences();
    // A missing preference gives an empty list. An array entry that is not a string becomes ""
    // through stringOr.
    auto storedTags = [&preferences](std::string_view key) {
        std::vector<std::string> tags;
        if (auto array = preferences.arrayForKey(key)) {
            for (const Value& tag : *array)
                tags.push_back(tag.stringOr(""));
        }
        return tags;
    };
    // Without a current list, "list" and "section" are null while the category and the filters are
    // still reported.
    const auto& list = screen->currentZoomList();
    return Dictionary{
        {"list", list ? Value(list->className()) : Value()},
        {"category", screen->currentCategory()},
        {"section", list ? Value(list->headerSection()) : Value()},
        {"tagFilter", tagsOf(storedTags(prefs::kTagFilter))},
        {"barTagFilter", tagsOf(storedTags(prefs::kHorizontalNavBarTagFilter))},
        {"queuedAlerts", static_cast<std::int64_t>(screen->queuedAlertCount())},
    };
}

// The search screen on display: its field, button and result texts; null
// when no search screen shows.
Value search(Runner& runner) {
    auto* content = runner.screens().searchContent();
    // Null both when no search screen is shown and when the search screen reports no state.
    auto state = content ? content->searchState() : std::nullopt;
    if (!state)
        return {};
    Dictionary out{{"field", state->fieldText},
                   {"fieldEnabled", state->fieldEnabled},
                   {"searchButton", state->searchButtonVisible
                                        ? Value(Dictionary{{"enabled", state->searchButtonEnabled}})
                                        : Value()},
                   {"searching", state->searching}};
    // Turns absent texts into null so that the three result keys are always present.
    auto optional = [](const std::optional<std::string>& text) {
        return text ? Value(*text) : Value();
    };
    out.set("resultsLabel", optional(state->resultsLabel));
    out.set("searchedTerms", optional(state->searchedTerms));
    out.set("resultsCount", optional(state->resultsCount));
    return Value(std::move(out));
}

// The launch ad while the start has one: whether it is on screen.
Value launchAd(Runner& runner) {
    const auto& delegate = runner.app();
    // Null when there is no delegate or when the delegate holds no launch ad.
    auto ad = delegate ? delegate->loadingAd() : nullptr;
    if (!ad)
        return {};
    return Dictionary{{"showing", ad->isShowingInterstitial()}};
}

// Whether the network is on, and whether the activity indicator shows.
Value network(Runner& runner) {
    auto& platform = runner.platform();
    // "online" is the opposite of the HTTP layer's offline flag.
    return Dictionary{{"online", !platform.http().isOffline()},
                      {"activity", platform.networkActivity().isVisible()}};
}

}  // namespace

// The order here is the order of the keys in the event, so adding a field means adding another
// pair here.
std::vector<StateField> stateFields() {
    return {
        {"now", now},
        {"stack", stack},
        {"presented", presented},
        {"front", front},
        {"alert", alert},
        {"rows", rows},
        {"listControls", frontListControls},
        {"page", page},
        {"app", app},
        {"launchAd", launchAd},
        {"buttons", buttons},
        {"form", form},
        {"panel", panel},
        {"network", network},
        {"push", push},
        {"main", mainScreen},
        {"search", search},
        {"radial", radialMenuReport},
        {"help", helpOverlayReport},
        {"sounds", soundsReport},
    };
}

}  // namespace velmo::runner
