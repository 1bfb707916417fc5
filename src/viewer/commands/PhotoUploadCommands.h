#pragma once

// The page's photo commands (no answer safe-encoded):
//
//   PhotoUploadCommand.choosePhoto            the reader picks a photo:
//       {"imageData": Base64 JPEG, "format": "jpg"}
//   PhotoUploadCommand.uploadPhoto?group=..   picked and uploaded: the same
//       with "url", the upload service's answer
//   PhotoUploadCommand.uploadData?base64Data=..&mimeType=..&group=..
//       {"url": the service's answer}
//   PhotoUploadCommand.storePicture?url=..|base64Image=..   into the
//       photo album; null
//
// Cancelling answers code 2; a missing upload configuration shows an alert
// and answers nothing.

#include <memory>
#include <optional>
#include <string>

#include "bridge/QXBAsynchronousCommand.h"
#include "viewer/MediaSharingHelper.h"

namespace velmo {

namespace platform {
struct HttpResult;
}

// What the three picking and uploading commands share: the helper, and
// their answers to its reports.
class MSSCommandBase : public QXBAsynchronousCommand, public MediaSharingDelegate {
  public:
    using QXBAsynchronousCommand::QXBAsynchronousCommand;

    void uploadDidFinish(const std::string& data, const std::optional<std::string>& url) override;
    void uploadDidFail(const std::string& description, std::optional<int> status) override;
    void uploadAborted() override;

  protected:
    std::shared_ptr<MediaSharingHelper> makeHelper();
    // The failure alert's title and message start ("Upload failed: ").
    virtual std::string failureTitle() const = 0;
    virtual std::string failurePrefix() const { return "Upload failed: "; }
    // Whether the answer carries the picture.
    virtual bool answersImage() const { return true; }

    std::shared_ptr<MediaSharingHelper> helper_;
};

class MSSCommandChoosePhoto : public MSSCommandBase {
  public:
    using MSSCommandBase::MSSCommandBase;
    static std::string commandName() { return "PhotoUploadCommand.choosePhoto"; }
    std::string className() const override { return "MSSCommandChoosePhoto"; }
    void execute() override;

  protected:
    std::string failureTitle() const override { return "Choose Photo"; }
    std::string failurePrefix() const override { return "Choose photo failed: "; }
};

class MSSCommandUploadPhoto : public MSSCommandBase {
  public:
    using MSSCommandBase::MSSCommandBase;
    static std::string commandName() { return "PhotoUploadCommand.uploadPhoto"; }
    std::string className() const override { return "MSSCommandUploadPhoto"; }
    void execute() override;

  protected:
    std::string failureTitle() const override { return "Media Upload"; }
};

class MSSCommandUploadData : public MSSCommandBase {
  public:
    using MSSCommandBase::MSSCommandBase;
    static std::string commandName() { return "PhotoUploadCommand.uploadData"; }
    std::string className() const override { return "MSSCommandUploadData"; }
    void execute() override;

  protected:
    std::string failureTitle() const override { return "Data Upload"; }
    bool answersImage() const override { return false; }
};

class MSSCommandStorePhoto : public QXBAsynchronousCommand {
  public:
    using QXBAsynchronousCommand::QXBAsynchronousCommand;
    static std::string commandName() { return "PhotoUploadCommand.storePicture"; }
    std::string className() const override { return "MSSCommandStorePhoto"; }
    void execute() override;

  private:
    void downloaded(const platform::HttpResult& result);
    void store(const std::string& bytes);
};

}  // namespace velmo
