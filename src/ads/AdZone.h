#pragma once

// One ad slot of a page that an ad presenter may fill: which zone of the ad
// configuration, how many of its ads a section may show, where the ad goes
// and which content view gives up room for it.

#include <memory>
#include <string>

#include "ads/QenvoAdConfig.h"
#include "platform/ui/View.h"

namespace velmo {

struct AdZone {
    // `location` is the ad view's resizing flags; it is also used for the
    // expanded container of a rich-media ad.
    AdZone(std::string name, int maximum, const std::shared_ptr<ui::View>& target,
           const std::shared_ptr<ui::View>& resized, unsigned location, AdSize portrait,
           AdSize landscape)
        : zoneName(std::move(name)),
          limit(maximum),
          targetView(target),
          viewToResize(resized),
          autoResizeMask(location),
          expandedAutoResizeMask(location),
          portraitSize(portrait),
          landscapeSize(landscape) {}

    std::string zoneName;
    // Most ads of this zone per section; 0: no limit.
    int limit = 0;
    // The page owns its views; a zone only points at them.
    std::weak_ptr<ui::View> targetView;
    // Loses the ad's height while the zone's ad is shown; none: nothing shrinks.
    std::weak_ptr<ui::View> viewToResize;
    unsigned autoResizeMask = 0;
    // 0 leaves the expanded container alone.
    unsigned expandedAutoResizeMask = 0;
    AdSize portraitSize;
    AdSize landscapeSize;

    bool sizeDependsOnOrientation() const { return !(portraitSize == landscapeSize); }
};

}  // namespace velmo
