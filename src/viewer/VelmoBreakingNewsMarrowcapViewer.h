#pragma once

// The breaking-news page: the story screen with the ad area
// "breakingnews", no ads, no saving and no font changes; its share menu is
// the breaking-news one and records nothing.

#include <memory>
#include <string>

#include "viewer/VelmoMarrowcapViewer.h"

namespace velmo {

class VelmoBreakingNewsMarrowcapViewer : public VelmoMarrowcapViewer {
  public:
    static constexpr const char* kAdAreaName = "breakingnews";

    VelmoBreakingNewsMarrowcapViewer();

    std::string className() const override { return "VelmoBreakingNewsMarrowcapViewer"; }

    // The breaking-news share menu.
    std::string shareSectionName() const override { return kAdAreaName; }
    // A breaking-news story is no story of a list: sharing it is not counted.
    bool recordsShareMetric() const override { return false; }
};

}  // namespace velmo
