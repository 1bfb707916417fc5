#pragma once

// A multipart/form-data body: text fields and file parts, each part
// introduced by the boundary, as HTML forms post them. The boundary is
// random and chosen again while it occurs in any part.
//
//   MultipartForm form;
//   form.addField("group", "readers");
//   form.addFile("media", bytes, "image/jpeg");
//   request.headers.push_back({"Content-Type", form.contentType()});
//   request.body = form.body();

#include <optional>
#include <string>
#include <vector>

namespace velmo::platform::http {

class MultipartForm {
  public:
    void addField(std::string name, std::string value);
    // A file part; without a file name the part names none.
    void addFile(std::string name, std::string bytes, std::string mimeType,
                 std::optional<std::string> fileName = std::nullopt);

    // Fixes the boundary; both answers belong to the same boundary.
    std::string contentType();
    std::string body();

  private:
    struct Part {
        std::string name;
        std::string bytes;
        std::optional<std::string> mimeType;
        std::optional<std::string> fileName;
    };
    const std::string& boundary();

    std::vector<Part> parts_;
    std::string boundary_;
};

}  // namespace velmo::platform::http
