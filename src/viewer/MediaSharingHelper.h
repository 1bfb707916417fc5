#pragma once

// Picks a photo for a page and uploads it, or other data, to the upload
// service the configuration names ("UploadService" / "UploadURL").
//
// choosePhoto() offers "Take Photo" (with a camera) and "From Photo Library"
// (with pictures), as an action sheet with "Cancel" when both are there,
// else opens the one source at once. The picked photo is reported as JPEG
// bytes, or uploaded first when the helper was started for uploading.
// The upload is a multipart POST with the field "group" and the file part
// "media" (no file name); an answer outside 2xx is a failed upload. The
// delegate hears exactly one of finished, failed or aborted per request.
// Main run loop only; the hosting screen is held weakly.

#include <memory>
#include <optional>
#include <string>

#include "platform/Http.h"
#include "platform/ui/ImagePickerController.h"

namespace velmo {

namespace ui {
class ViewController;
}
class QXBActivityIndicator;

class MediaSharingDelegate {
  public:
    virtual ~MediaSharingDelegate() = default;
    // `url`: the service's answer text; none when nothing was uploaded.
    virtual void uploadDidFinish(const std::string& data,
                                 const std::optional<std::string>& url) = 0;
    // `status`: the HTTP status of an answer outside 2xx.
    virtual void uploadDidFail(const std::string& description, std::optional<int> status) = 0;
    virtual void uploadAborted() = 0;
};

class MediaSharingHelper : public std::enable_shared_from_this<MediaSharingHelper> {
  public:
    static constexpr const char* kTakePhoto = "Take Photo";
    static constexpr const char* kFromLibrary = "From Photo Library";

    explicit MediaSharingHelper(std::shared_ptr<ui::ViewController> viewController);

    std::weak_ptr<MediaSharingDelegate> uploadDelegate;
    std::string group;

    void choosePhoto();
    // Checks the upload address, then lets the reader choose a photo and
    // uploads it with the group.
    void uploadMediaWithGroup(const std::string& groupName);
    void uploadData(const std::string& data, const std::string& mimeType,
                    const std::string& groupName);
    void launchMediaPicker(ui::ImagePickerSource source);
    // Reads the upload address; without one (or an unusable one) the reader
    // is told in an alert and false is answered.
    bool setupUploadUrl();

    const std::optional<std::string>& uploadURL() const { return uploadURL_; }

  private:
    void picked(ui::ImagePickerController& picker, const std::optional<std::string>& jpeg);
    void uploaded(const std::string& data, const platform::HttpResult& result);

    std::weak_ptr<ui::ViewController> viewController_;
    std::optional<std::string> uploadURL_;
    bool uploadPickedPhoto_ = false;
    std::shared_ptr<QXBActivityIndicator> activityIndicator_;
    std::shared_ptr<platform::HttpTask> task_;
};

}  // namespace velmo
