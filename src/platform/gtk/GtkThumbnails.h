#pragma once

// Row thumbnails, kept for the run once decoded. A list that has pictures
// of its own (ui::ListContent::requestThumbnail: the application's lists go
// through the media cache) is asked for them; for any other list they are
// fetched once per address through the platform's HTTP client (file
// addresses and paths are read directly).
// At most kMaxFetches requests are under way at a time, the others wait in
// the order asked; a waiting address no picture wants any more is dropped
// (a list scrolled past it), so a long list neither floods the HTTP client
// nor fetches what nobody sees. Main thread only.

#include <gtk/gtk.h>

#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ListContent.h"

namespace velmo::platform {

class Thumbnails {
  public:
    static constexpr std::size_t kMaxFetches = 4;

    Thumbnails();
    ~Thumbnails();
    Thumbnails(const Thumbnails&) = delete;
    Thumbnails& operator=(const Thumbnails&) = delete;

    // Shows the image at `address` in the picture as soon as it is there,
    // unless the picture is asked for another address meanwhile (a
    // recycled list row).
    void show(const std::string& address, GtkPicture* picture, ui::ListContent* list = nullptr);
    // The picture shows nothing and wants no image any more.
    static void forget(GtkPicture* picture);

    // Requests under way and addresses waiting for one.
    std::size_t fetching() const { return fetching_; }
    std::size_t queued() const { return queue_.size(); }

  private:
    // Asks the list for the picture's thumbnail; false when the list has
    // none of its own.
    bool requestFromList(const std::string& address, GtkPicture* picture, ui::ListContent& list);
    // Keeps the decoded picture (or the failure, null) of the address.
    void keep(const std::string& address, GdkTexture* texture);
    void fetchWaiting();
    bool stillWanted(const std::string& address);
    void fetch(const std::string& address);
    void arrived(const std::string& address, GdkTexture* texture);

    std::map<std::string, GdkTexture*> textures_;
    std::map<std::string, std::vector<GWeakRef*>> waiting_;
    std::deque<std::string> queue_;
    std::size_t fetching_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace velmo::platform
