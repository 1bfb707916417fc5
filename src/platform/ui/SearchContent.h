#pragma once

// Searching, as a backend or the runner reaches it. The search screen
// exposes its field, its button, its activity indicator and its result
// texts; a screen that only offers to start a search (the main screen)
// answers no state and opens the search screen when asked to search. A
// screen that has either derives from this.

#include <optional>
#include <string>

namespace velmo::ui {

struct SearchState {
    std::string fieldText;
    bool fieldEnabled = true;
    bool searchButtonVisible = true;
    bool searchButtonEnabled = false;
    bool searching = false;  // the activity indicator turns
    // The "no results" texts: the label and the terms searched for.
    std::optional<std::string> resultsLabel;
    std::optional<std::string> searchedTerms;
    // Above the results list ("Found: 3 \nSorted by Relevance").
    std::optional<std::string> resultsCount;
};

class SearchContent {
  public:
    virtual ~SearchContent() = default;
    // What the search screen shows; none for a screen that only starts
    // searches.
    virtual std::optional<SearchState> searchState() const = 0;
    // The reader changed the field's text.
    virtual void setSearchText(const std::string& text) = 0;
    // The reader searches for the text (the return key, the search button,
    // the desktop's search entry): false when nothing started (an empty
    // text, or offline).
    virtual bool search(const std::string& text) = 0;
};

}  // namespace velmo::ui
