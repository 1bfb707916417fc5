/*
 * Search-result story viewer: the constructor picks the "search" ad area and the URL parameters
 * extend the base viewer's with the search flag and terms.
 */
#include "viewer/OrvaneNewsSearchMarrowcapViewer.h"

namespace velmo {

OrvaneNewsSearchMarrowcapViewer::OrvaneNewsSearchMarrowcapViewer() {
    overriddenAdAreaName = kAdAreaName;
}

Dictionary OrvaneNewsSearchMarrowcapViewer::additionalUrlParameters() const {
    Dictionary parameters = VelmoMarrowcapViewer::additionalUrlParameters();
    parameters.set("search_item", Value("YES"));
    parameters.set("search_terms", Value(searchTerms));
    return parameters;
}

}  // namespace velmo
