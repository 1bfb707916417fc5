/*
 * Lets a screen take or choose a photo and either hand the JPEG back or post it, with a group
 * name, as a multipart form to the address configured under "UploadService". uploadMediaWithGroup
 * validates the address, sets the upload flag and calls choosePhoto; that opens an action sheet or
 * the picker directly, and picked then either calls uploadData or reports straight to the
 * delegate. The outcome reaches the weakly held uploadDelegate through uploadAborted,
 * uploadDidFail or uploadDidFinish. The helper must be owned by a shared_ptr, since its callbacks
 * use shared_from_this and weak_from_this.
 */
#include "viewer/MediaSharingHelper.h"

#include "bridge/QXBActivityIndicator.h"
#include "platform/PhotoAlbum.h"
#include "platform/Platform.h"
#include "platform/http/HttpUrl.h"
#include "platform/http/MultipartForm.h"
#include "platform/ui/Alert.h"
#include "qxkernel/Utility/QXConfigManager.h"

namespace velmo {

namespace {

constexpr const char* kCancel = "Cancel";

}  // namespace

MediaSharingHelper::MediaSharingHelper(std::shared_ptr<ui::ViewController> viewController)
    : viewController_(std::move(viewController)) {}

void MediaSharingHelper::choosePhoto() {
    const auto& device = platform::current().device();
    std::vector<std::pair<std::string, ui::ImagePickerSource>> sources;
    if (device.cameraAvailable)
        sources.emplace_back(kTakePhoto, ui::ImagePickerSource::Camera);
    if (device.photoLibraryAvailable)
        sources.emplace_back(kFromLibrary, ui::ImagePickerSource::PhotoLibrary);
    // One available source opens the picker without asking. With none, the sheet holds only
    // Cancel, whose index 0 is not below sources.size(), so dismissing it aborts.
    if (sources.size() == 1) {
        launchMediaPicker(sources.front().second);
        return;
    }
    std::vector<std::string> buttons;
    for (const auto& [title, source] : sources)
        buttons.push_back(title);
    buttons.push_back(kCancel);
    auto sheet = std::make_shared<ui::Alert>("", "", buttons, ui::Alert::Style::ActionSheet);
    // Cancel is last, so its index equals sources.size() and falls into the abort branch below;
    // the other buttons follow the order of sources.
    sheet->cancelButtonIndex = static_cast<int>(buttons.size()) - 1;
    // A weak capture lets the helper go away while the sheet is up; then nothing is reported.
    std::weak_ptr<MediaSharingHelper> weak = weak_from_this();
    sheet->onDismiss = [weak, sources](int index) {
        auto self = weak.lock();
        if (!self)
            return;
        if (index >= 0 && static_cast<std::size_t>(index) < sources.size()) {
            self->launchMediaPicker(sources[index].second);
        } else if (auto delegate = self->uploadDelegate.lock()) {
            delegate->uploadAborted();
        }
    };
    sheet->show();
}

void MediaSharingHelper::uploadMediaWithGroup(const std::string& groupName) {
    // A missing or invalid address shows an alert before any picker appears.
    if (!setupUploadUrl())
        return;
    group = groupName;
    uploadPickedPhoto_ = true;
    choosePhoto();
}

void MediaSharingHelper::launchMediaPicker(ui::ImagePickerSource source) {
    auto screen = viewController_.lock();
    if (!screen) {
        if (auto delegate = uploadDelegate.lock())
            delegate->uploadAborted();
        return;
    }
    auto picker = std::make_shared<ui::ImagePickerController>();
    picker->source = source;
    picker->allowsEditing = true;
    if (platform::current().device().isTablet())
        picker->modalPresentationStyle = ui::ModalPresentationStyle::Popover;
    // The strong capture keeps the helper alive until the picker finishes.
    auto self = shared_from_this();
    picker->onFinish = [self](ui::ImagePickerController& done,
                              const std::optional<std::string>& jpeg) { self->picked(done, jpeg); };
    screen->presentViewController(picker, true);
}

void MediaSharingHelper::picked(ui::ImagePickerController& picker,
                                const std::optional<std::string>& jpeg) {
    picker.dismissViewController(true);
    auto delegate = uploadDelegate.lock();
    if (!jpeg) {
        if (delegate)
            delegate->uploadAborted();
        return;
    }
    // Camera shots are saved to the photo album before being uploaded or handed back.
    if (picker.source == ui::ImagePickerSource::Camera)
        platform::PhotoAlbum::shared().save(*jpeg);
    // Only uploadMediaWithGroup sets this flag; otherwise the delegate gets the JPEG with no
    // server response.
    if (uploadPickedPhoto_) {
        uploadData(*jpeg, "image/jpeg", group);
        return;
    }
    if (delegate)
        delegate->uploadDidFinish(*jpeg, std::nullopt);
}

bool MediaSharingHelper::setupUploadUrl() {
    Value section = QXConfigManager::configForKey("UploadService");
    const Dictionary* settings = section.dictionary();
    const std::string* address = settings ? (*settings)["UploadURL"].string() : nullptr;
    if (!address) {
        ui::showOkAlert("Media Upload", "Missing Uploadservice Configuration");
        return false;
    }
    // Uploads go to web addresses only.
    auto parsed = platform::http::parseUrl(*address, platform::http::UrlSource::Request);
    // Rejects an address that does not parse, lacks a host, or has a scheme HTTP cannot fetch.
    if (!parsed || !platform::http::isFetchableScheme(parsed->scheme) || parsed->host.empty()) {
        ui::showOkAlert("Media Upload", "Invalid Upload URL: " + *address);
        return false;
    }
    // The address is kept as written, not in its parsed form.
    uploadURL_ = *address;
    return true;
}

void MediaSharingHelper::uploadData(const std::string& data, const std::string& mimeType,
                                    const std::string& groupName) {
    // A cached address is reused; otherwise the configuration is read and validated here.
    if (!uploadURL_ && !setupUploadUrl())
        return;
    group = groupName;
    activityIndicator_ = QXBActivityIndicator::create(
        uploadPickedPhoto_ ? "Uploading Image" : "Uploading Data", viewController_.lock());
    platform::http::MultipartForm form;
    form.addField("group", group);
    form.addFile("media", data, mimeType);
    platform::HttpRequest request;
    request.method = "POST";
    request.url = *uploadURL_;
    request.headers.push_back({"Content-Type", form.contentType()});
    request.body = form.body();
    request.ignoreCache = true;
    auto self = shared_from_this();
    platform::HttpCallbacks callbacks;
    // Capturing data lets the completion hand the original bytes back alongside the server's
    // reply.
    callbacks.onComplete = [self, data](const platform::HttpResult& result) {
        self->uploaded(data, result);
    };
    task_ = platform::current().http().start(std::move(request), std::move(callbacks));
}

void MediaSharingHelper::uploaded(const std::string& data, const platform::HttpResult& result) {
    // The indicator and task are released before the delegate check, so they go even when no one
    // is listening.
    activityIndicator_.reset();
    task_.reset();
    auto delegate = uploadDelegate.lock();
    if (!delegate)
        return;
    if (!result.ok()) {
        delegate->uploadDidFail(result.error ? result.error->description : "Upload failed",
                                std::nullopt);
        return;
    }
    int status = result.response->status;
    // For example, status 404 gives "HTTP Error 404" with the status 404, while transport failures
    // carry no status.
    if (status < 200 || status > 299) {
        delegate->uploadDidFail("HTTP Error " + std::to_string(status), status);
        return;
    }
    delegate->uploadDidFinish(data, result.response->body);
}

}  // namespace velmo
