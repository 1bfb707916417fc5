#pragma once

// The story viewer lists open: installed into the lists' viewer hook when
// the application starts. A tapped story opens a VelmoMarrowcapViewer on
// the list's data source, with the list's ad area (when it names one) and
// its digests to page through, showing the story.

#include <memory>

namespace velmo {

namespace ui {
class ViewController;
}
struct ArticleViewerRequest;

std::shared_ptr<ui::ViewController> makeArticleViewer(const ArticleViewerRequest& request);
// Installs makeArticleViewer as the lists' story viewer.
void installArticleViewerFactory();

}  // namespace velmo
