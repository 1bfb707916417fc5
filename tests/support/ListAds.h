#pragma once

// Makes list ads available in every section (the "Advertising"
// configuration) and sets the "ListAdPlacement" section, so that list ad
// rows can appear while the application is online.

#include "platform/Value.h"

namespace velmo::testing {

void enableListAds(const Dictionary& placement);

}  // namespace velmo::testing
