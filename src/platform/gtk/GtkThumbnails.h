#pragma once

// Row thumbnails: fetched once per address through the platform's HTTP
// client (file addresses and paths are read directly) and kept for the run.
// Main thread only.

#include <gtk/gtk.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace velmo::platform {

class Thumbnails {
  public:
    Thumbnails();
    ~Thumbnails();
    Thumbnails(const Thumbnails&) = delete;
    Thumbnails& operator=(const Thumbnails&) = delete;

    // Shows the image at `address` in the picture as soon as it is there.
    void show(const std::string& address, GtkPicture* picture);

  private:
    void arrived(const std::string& address, GdkTexture* texture);

    std::map<std::string, GdkTexture*> textures_;
    std::map<std::string, std::vector<GWeakRef*>> waiting_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace velmo::platform
