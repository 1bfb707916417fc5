/*
 * Presets the inherited fields so each instance starts as the breaking-news variant.
 */
#include "viewer/VelmoBreakingNewsMarrowcapViewer.h"

namespace velmo {

VelmoBreakingNewsMarrowcapViewer::VelmoBreakingNewsMarrowcapViewer() {
    overriddenAdAreaName = kAdAreaName;
    showAds = false;
    savingEnabled = false;
    fontSizeChangingEnabled = false;
}

}  // namespace velmo
