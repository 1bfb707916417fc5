#pragma once

// The search screen's flow, whatever shows the results:
//
//   idle (field editable) → searching (activity shown, field disabled, one
//   search pending) → results (list shown, "Found: N \nSorted by
//   Relevance") or no results (the terms searched for shown) → searching
//   again on the next search; a new search always cancels the pending one,
//   whose late completion then changes nothing.
//
// The search button is enabled exactly while the field holds text; the
// return key searches only then. Searching offline shows the "Network
// Unavailable" alert and changes nothing. Leaving the screen (back) or
// destroying it cancels the pending search. Main run loop only.
//
// A product screen derives from it and makes the results list
// (newTableViewControllerForResults).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/Database/ContentItemDAO.h"
#include "platform/ui/ButtonContent.h"
#include "platform/ui/SearchContent.h"
#include "platform/ui/ViewController.h"

namespace velmo {

class QXContentSearchOperation;

class QXSearchViewController : public ui::ViewController,
                               public ui::SearchContent,
                               public ui::ButtonContent {
  public:
    static constexpr const char* kOfflineTitle = "Network Unavailable";
    static constexpr const char* kOfflineMessage =
        "You are currently offline.  You need an internet connection to use the search feature.";
    static constexpr const char* kNoResultsLabel = "No results found for";
    static constexpr char kResultsCountFormat[] = "Found: %d \nSorted by Relevance";
    static constexpr const char* kScreenMetric = "/CloudSearch";
    static constexpr const char* kSearchMetric = "/CloudSearch/PerformCloudSearch";
    // Top inset of the results list (points).
    static constexpr double kResultsTopInset = 2;

    QXSearchViewController();
    ~QXSearchViewController() override;

    std::string className() const override { return "QXSearchViewController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // ---- What the screen holds ----
    const std::string& fieldText() const { return fieldText_; }
    bool isFieldFirstResponder() const { return fieldFirstResponder_; }
    // The text searched last; put back and searched again when the screen
    // loads (set it before the screen appears to search at once).
    std::string lastSearch;
    // The results list, when one is shown.
    const std::shared_ptr<ui::ViewController>& tableViewController() const { return results_; }
    const std::shared_ptr<QXContentSearchOperation>& searchOperation() const { return operation_; }

    // ---- What the reader does ----
    // The search button: searches for the field's text.
    void search();
    // The return key: searches when the field holds text.
    void returnKeyPressed();
    // The back button: cancels the pending search and leaves.
    void backButtonClick();
    // Cancels the pending search and forgets it.
    void resetSearchOperation();

    // ui::SearchContent
    std::optional<ui::SearchState> searchState() const override;
    void setSearchText(const std::string& text) override;
    bool search(const std::string& text) override;
    // ui::ButtonContent: "back" and, while shown, "search".
    std::vector<ui::ButtonInfo> buttons() const override;
    bool pressButton(const std::string& name) override;

    std::vector<std::shared_ptr<ui::ViewController>> childScreens() const override;

  protected:
    // The list screen that shows the results; the base has none to offer.
    virtual std::shared_ptr<ui::ViewController> newTableViewControllerForResults(
        const ContentItemList& items);
    // Records a usage metric path.
    static void recordMetric(const std::string& path);

  private:
    void searchFinished(const std::shared_ptr<QXContentSearchOperation>& operation);

    std::string fieldText_;
    bool fieldEnabled_ = true;
    bool fieldFirstResponder_ = false;
    bool searchButtonHidden_ = false;
    bool activityShown_ = false;
    bool resultsLabelHidden_ = true;
    bool resultsTermsHidden_ = true;
    std::string resultsTerms_;
    std::string resultsCount_;
    bool resultsContainerHidden_ = true;
    std::shared_ptr<ui::ViewController> results_;
    std::shared_ptr<QXContentSearchOperation> operation_;
};

}  // namespace velmo
