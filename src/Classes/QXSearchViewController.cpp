/*
 * Runs the search screen's flow: search() checks the network, hides the field's old results,
 * cancels any pending search and asks the content search service for a new operation. The
 * operation's completion reaches searchFinished only while both the screen and the operation still
 * exist. searchFinished ignores any operation that is no longer the pending one, then shows either
 * the results list or the no-results terms. searchState, buttons, pressButton and childScreens
 * report these same flags, so they are the only state a view reads.
 */
#include "Classes/QXSearchViewController.h"

#include <stdexcept>

#include "Classes/Database/ApplicationServices.h"
#include "platform/Log.h"
#include "platform/MainThread.h"
#include "platform/ui/Alert.h"
#include "platform/ui/NavigationController.h"
#include "qxkernel/Metrics/QXMetrics.h"
#include "qxkernel/Utility/QXFormat.h"
#include "services/QXContentSearchService.h"
#include "services/QXSearchContentItem.h"

namespace velmo {

namespace {

// With no application services installed the device counts as online, so the search still runs.
bool applicationIsOnline() {
    auto application = ApplicationServices::shared();
    return !application || application->internetConnectionStatus() != 0;
}

}  // namespace

QXSearchViewController::QXSearchViewController() {
    title = "Search";
}

QXSearchViewController::~QXSearchViewController() {
    // Cancelling here keeps a destroyed screen's search from running on; its completion already
    // finds no screen through the weak pointer.
    if (operation_)
        operation_->cancel();
}

void QXSearchViewController::recordMetric(const std::string& path) {
    if (auto metrics = QXMetrics::instance())
        metrics->recordContentView(path);
}

void QXSearchViewController::viewDidLoad() {
    VELMO_ASSERT_MAIN_THREAD();
    fieldFirstResponder_ = true;
    recordMetric(kScreenMetric);
    // A non-empty lastSearch, set before loading, is put back in the field and searched at once.
    if (!lastSearch.empty()) {
        setSearchText(lastSearch);
        search();
    }
}

void QXSearchViewController::viewWillAppear(bool animated) {
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(false, animated);
}

void QXSearchViewController::setSearchText(const std::string& text) {
    VELMO_ASSERT_MAIN_THREAD();
    // While a search runs the field is disabled, so edits are dropped and the search button stays
    // hidden.
    if (!fieldEnabled_)
        return;
    // Editing the field brings the search button back.
    if (text != fieldText_)
        searchButtonHidden_ = false;
    fieldText_ = text;
    setNeedsDisplay();
}

bool QXSearchViewController::search(const std::string& text) {
    setSearchText(text);
    if (!fieldEnabled_ || fieldText_.empty())
        return false;
    search();
    // True only when the search started; offline, search() shows the alert and activityShown_
    // stays false.
    return activityShown_;
}

void QXSearchViewController::returnKeyPressed() {
    if (!fieldText_.empty())
        search();
}

void QXSearchViewController::search() {
    VELMO_ASSERT_MAIN_THREAD();
    if (!applicationIsOnline()) {
        ui::showOkAlert(kOfflineTitle, kOfflineMessage);
        return;
    }
    activityShown_ = true;
    fieldEnabled_ = false;
    searchButtonHidden_ = true;
    resultsLabelHidden_ = true;
    resultsTermsHidden_ = true;
    resultsContainerHidden_ = true;
    resultsCount_.clear();
    results_.reset();
    resetSearchOperation();
    lastSearch = fieldText_;

    // Weak pointers to both the screen and the operation keep the completion from holding either
    // alive.
    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    operation_ = QXContentSearchService::sharedInstance()->search(
        fieldText_, [weakSelf](QXContentSearchOperation& operation) {
            std::weak_ptr<QXContentSearchOperation> weakOperation =
                std::static_pointer_cast<QXContentSearchOperation>(operation.shared_from_this());
            operation.onFinished(
                [weakSelf, weakOperation](const std::shared_ptr<platform::Operation>&) {
                    auto self = std::static_pointer_cast<QXSearchViewController>(weakSelf.lock());
                    auto finished = weakOperation.lock();
                    if (self && finished)
                        self->searchFinished(finished);
                });
        });
    recordMetric(kSearchMetric);
    setNeedsDisplay();
}

void QXSearchViewController::resetSearchOperation() {
    // Cancelled and no longer observed: its completion finds another (or
    // no) pending search and changes nothing.
    if (operation_)
        operation_->cancel();
    operation_.reset();
}

void QXSearchViewController::searchFinished(
    const std::shared_ptr<QXContentSearchOperation>& operation) {
    VELMO_ASSERT_MAIN_THREAD();
    // A cancelled or superseded operation (not the pending operation_) changes nothing.
    if (operation != operation_ || operation->isCancelled())
        return;
    platform::log(format("keyPath: %@\nchanges: %@", "isFinished", "{ kind = 1; new = 1; }"));
    operation_.reset();
    auto items = operation->contentItems();
    // An empty or missing item list counts as no results: the searched terms are shown with the
    // no-results label.
    if (operation->noItemsReturned() || !items || items->empty()) {
        resultsTerms_ = fieldText_;
        searchButtonHidden_ = true;
        resultsLabelHidden_ = false;
        resultsTermsHidden_ = false;
    } else {
        ContentItemList rows(items->begin(), items->end());
        // A subclass must supply the list; the base throws std::logic_error.
        results_ = newTableViewControllerForResults(rows);
        resultsContainerHidden_ = false;
        // For example, 3 rows give "Found: 3 \nSorted by Relevance".
        resultsCount_ = format(kResultsCountFormat, static_cast<int>(rows.size()));
        resultsLabelHidden_ = true;
        resultsTermsHidden_ = true;
        searchButtonHidden_ = true;
        // Only a successful search takes focus from the field; after no results it keeps focus for
        // a new try.
        fieldFirstResponder_ = false;
    }
    activityShown_ = false;
    fieldEnabled_ = true;
    setNeedsDisplay();
}

std::shared_ptr<ui::ViewController> QXSearchViewController::newTableViewControllerForResults(
    const ContentItemList& /*items*/) {
    throw std::logic_error(
        "Unimplemented Method: Must override "
        "QXSearchViewController::newTableViewControllerForResults");
}

void QXSearchViewController::backButtonClick() {
    resetSearchOperation();
    if (auto navigation = navigationController())
        navigation->popViewController(true);
}

std::optional<ui::SearchState> QXSearchViewController::searchState() const {
    ui::SearchState state;
    state.fieldText = fieldText_;
    state.fieldEnabled = fieldEnabled_;
    state.searchButtonVisible = !searchButtonHidden_;
    // The search button is enabled exactly while the field holds text.
    state.searchButtonEnabled = !fieldText_.empty();
    state.searching = activityShown_;
    if (!resultsLabelHidden_)
        state.resultsLabel = kNoResultsLabel;
    if (!resultsTermsHidden_)
        state.searchedTerms = resultsTerms_;
    // The count is reported only while the results container is shown.
    if (!resultsContainerHidden_ && !resultsCount_.empty())
        state.resultsCount = resultsCount_;
    return state;
}

std::vector<ui::ButtonInfo> QXSearchViewController::buttons() const {
    std::vector<ui::ButtonInfo> shown{{"back", true}};
    if (!searchButtonHidden_)
        shown.push_back({"search", !fieldText_.empty()});
    return shown;
}

bool QXSearchViewController::pressButton(const std::string& name) {
    if (name == "back") {
        backButtonClick();
        return true;
    }
    // Mirrors buttons(): "search" only works while shown and the field holds text; any other name
    // answers false.
    if (name == "search" && !searchButtonHidden_ && !fieldText_.empty()) {
        search();
        return true;
    }
    return false;
}

std::vector<std::shared_ptr<ui::ViewController>> QXSearchViewController::childScreens() const {
    if (results_ && !resultsContainerHidden_)
        return {results_};
    return {};
}

}  // namespace velmo
