/*
 * Carries out the photo commands. Each of the three picking and uploading commands builds a
 * MediaSharingHelper through makeHelper, keeps it in helper_ and registers itself as the helper's
 * delegate. The helper later calls uploadDidFinish, uploadDidFail or uploadAborted, and each of
 * these drops the helper and then answers the page. The store command takes its picture either
 * from an HTTP download of "url" or by decoding "base64Image", hands the bytes to the shared photo
 * album, and shows an alert for success or failure before it answers.
 */
#include "viewer/commands/PhotoUploadCommands.h"

#include "platform/Base64.h"
#include "platform/Http.h"
#include "platform/PhotoAlbum.h"
#include "platform/Platform.h"
#include "platform/http/HttpUrl.h"
#include "platform/ui/Alert.h"

namespace velmo {

namespace {

constexpr const char* kThankYou = "Thank you for sharing a photo.";

}  // namespace

// --- Picking and uploading ------------------------------------------------------

std::shared_ptr<MediaSharingHelper> MSSCommandBase::makeHelper() {
    helper_ = std::make_shared<MediaSharingHelper>(viewController());
    helper_->uploadDelegate = std::dynamic_pointer_cast<MediaSharingDelegate>(shared_from_this());
    return helper_;
}

void MSSCommandBase::uploadDidFinish(const std::string& data,
                                     const std::optional<std::string>& url) {
    // This strong reference keeps the command alive for the rest of the call, even if dropping the
    // helper releases the last other reference to it.
    auto keep = shared_from_this();
    helper_.reset();
    Dictionary answer;
    // For uploadData, answersImage is false, so the answer carries only "url", or is empty when
    // the service gave none.
    if (answersImage()) {
        answer.set("imageData", Value(base64::encode(std::string_view(data))));
        answer.set("format", Value("jpg"));
    }
    if (url)
        answer.set("url", Value(*url));
    if (!answersImage()) {
        successResponse(Value(std::move(answer)));
        return;
    }
    // The thank-you alert is shown only for answers that carry the picture, and it comes before
    // the answer.
    ui::showOkAlert(kThankYou, "");
    successResponse(Value(std::move(answer)));
}

void MSSCommandBase::uploadDidFail(const std::string& description, std::optional<int> status) {
    auto keep = shared_from_this();
    helper_.reset();
    ui::showOkAlert(failureTitle(), failurePrefix() + description);
    Dictionary error{{"message", Value(description)}};
    // An answer outside 2xx is a failed network request.
    if (status) {
        error.set("code", Value(qxb_error::kNetworkFailed));
        error.set("http_code", Value(*status));
    }
    failureResponse(Value(std::move(error)));
}

void MSSCommandBase::uploadAborted() {
    auto keep = shared_from_this();
    helper_.reset();
    abortedResponse();
}

void MSSCommandChoosePhoto::execute() {
    QXBAsynchronousCommand::execute();
    makeHelper()->choosePhoto();
}

void MSSCommandUploadPhoto::execute() {
    QXBAsynchronousCommand::execute();
    makeHelper()->uploadMediaWithGroup(stringArgument("group").value_or(""));
}

void MSSCommandUploadData::execute() {
    QXBAsynchronousCommand::execute();
    auto data = stringArgument("base64Data");
    auto mimeType = stringArgument("mimeType");
    auto group = stringArgument("group");
    if (!data || !mimeType || !group) {
        std::string missing;
        if (!data)
            missing += "base64Data,";
        if (!mimeType)
            missing += "mimeType,";
        if (!group)
            missing += "group,";
        // At least one name was added, so the string is not empty here. For example, a missing
        // mimeType and group give "Missing mimeType,group param(s)", with the trailing comma
        // dropped.
        missing.pop_back();
        failureResponseWithErrorCode(qxb_error::kBadParameter, "Missing " + missing + " param(s)");
        return;
    }
    Bytes decoded = base64::decodeSkippingForeign(*data);
    makeHelper()->uploadData(std::string(decoded.begin(), decoded.end()), *mimeType, *group);
}

// --- Into the photo album ------------------------------------------------------

void MSSCommandStorePhoto::execute() {
    QXBAsynchronousCommand::execute();
    // "url" is checked first, so when both arguments are given, "base64Image" is ignored.
    if (auto url = stringArgument("url")) {
        platform::HttpRequest request;
        request.url = *url;
        request.ignoreCache = true;
        // The captured pointer keeps the command alive until the download completes.
        auto self = std::static_pointer_cast<MSSCommandStorePhoto>(shared_from_this());
        platform::HttpCallbacks callbacks;
        callbacks.onComplete = [self](const platform::HttpResult& result) {
            self->downloaded(result);
        };
        // The client fetches only http and https; any other address fails.
        platform::current().http().start(std::move(request), std::move(callbacks));
        return;
    }
    if (auto image = stringArgument("base64Image")) {
        Bytes decoded = base64::decodeSkippingForeign(*image);
        store(std::string(decoded.begin(), decoded.end()));
        return;
    }
    failureResponseWithErrorCode(qxb_error::kBadParameter,
                                 "Missing url and base64Image param. One of these is required");
}

void MSSCommandStorePhoto::downloaded(const platform::HttpResult& result) {
    if (!result.ok()) {
        failureResponseWithErrorCode(qxb_error::kGeneral,
                                     result.error ? result.error->description : "Download failed");
        return;
    }
    int status = result.response->status;
    // A 404, for example, answers "HTTP Error 404" with the general code; only statuses 200
    // through 299 reach store.
    if (status < 200 || status > 299) {
        failureResponseWithErrorCode(qxb_error::kGeneral, "HTTP Error " + std::to_string(status));
        return;
    }
    store(result.response->body);
}

void MSSCommandStorePhoto::store(const std::string& bytes) {
    // The reader is told it worked only when the picture is really there.
    if (auto error = platform::PhotoAlbum::shared().save(bytes)) {
        ui::showOkAlert("Photo Not Saved", *error);
        failureResponseWithErrorCode(qxb_error::kGeneral, *error);
        return;
    }
    ui::showOkAlert("Photo Saved", "The picture is in your photo album.");
    successResponse(Value());
}

}  // namespace velmo
