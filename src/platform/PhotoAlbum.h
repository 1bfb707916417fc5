#pragma once

// The reader's photo album: pictures the application saves for the reader.
// One per application context (PhotoAlbum::shared()); the pictures are
// files in the album's directory (by default "Pictures" in the documents
// directory; the desktop backend names the reader's pictures directory).
// Only JPEG, PNG and GIF pictures are kept.

#include <optional>
#include <string>
#include <vector>

namespace velmo::platform {

class PhotoAlbum {
  public:
    static PhotoAlbum& shared();

    void setDirectory(std::string path) { directory_ = std::move(path); }
    std::string directory() const;

    // Writes the picture as a new file; answers the error's description when
    // it is no picture or cannot be written.
    std::optional<std::string> save(const std::string& bytes);
    // The files saved so far by this application run, oldest first.
    const std::vector<std::string>& savedFiles() const { return saved_; }

  private:
    std::string directory_;
    std::vector<std::string> saved_;
};

// "jpg", "png" or "gif" by the picture's first bytes; none for anything else.
std::optional<std::string> pictureExtension(const std::string& bytes);

}  // namespace velmo::platform
