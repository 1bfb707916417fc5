#pragma once

// The story screen of search results: the ad area "search", and the page
// learns that its item comes from a search ("search_item" = "YES") and what
// was searched for ("search_terms"), so it fetches the item through the
// search commands.

#include <string>

#include "viewer/VelmoMarrowcapViewer.h"

namespace velmo {

class OrvaneNewsSearchMarrowcapViewer : public VelmoMarrowcapViewer {
  public:
    static constexpr const char* kAdAreaName = "search";

    OrvaneNewsSearchMarrowcapViewer();

    std::string className() const override { return "OrvaneNewsSearchMarrowcapViewer"; }

    // The query the results came from.
    std::string searchTerms;

    Dictionary additionalUrlParameters() const override;
};

}  // namespace velmo
