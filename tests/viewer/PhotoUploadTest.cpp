// The page's photo commands on a story screen: picking (action sheet or the
// one source), uploading to the configured service as a multipart form,
// uploading data, and storing pictures in the album; with the alerts the
// reader sees and every answer.

#include <gtest/gtest.h>

#include <mutex>
#include <utility>

#include "ViewerFixture.h"
#include "bridge/QXBManager.h"
#include "platform/Base64.h"
#include "platform/Files.h"
#include "platform/PercentEncoding.h"
#include "platform/PhotoAlbum.h"
#include "platform/ui/ImagePickerController.h"
#include "qxkernel/Utility/QXConfigManager.h"
#include "support/LocalServer.h"
#include "viewer/AdCommandSet.h"

namespace velmo::testing {
namespace {

using Answers = std::vector<std::string>;
using Shown = std::pair<std::string, std::string>;

// Short byte strings with fixed leading bytes and a text tail. The length is given so every byte
// is kept, and the tests compare uploaded and saved content with them byte for byte.
const std::string kJpeg = std::string("\xFF\xD8\xFF\xE0", 4) + "jpeg bytes";
const std::string kPng = std::string("\x89PNG\r\n\x1A\n", 8) + "png bytes";

// Query values such as base64 text can carry '+', '/' and '=', which must be percent-encoded to
// reach the command unchanged.
std::string inQuery(const std::string& text) {
    return platform::percentEncodeQueryValue(text);
}

// One multipart request as the local service saw it; a field stays empty when its part was not
// sent.
struct Received {
    std::string group;
    std::string mediaType;
    std::string media;
    std::string mediaFileName;
};

class PhotoUploadTest : public ViewerTest {
  protected:
    // Registers AdCommandSet with the bridge before the story opens. It then opens story d1 and
    // clears the page's records, so answers() only sees scripts these tests cause.
    void SetUp() override {
        ViewerTest::SetUp();
        QXBManager::registerCommandSet(AdCommandSet());
        screen = openStory("d1");
        page(*screen)->clearRecords();
    }
    // The screen goes before the platform it observes.
    void TearDown() override {
        screen.reset();
        ViewerTest::TearDown();
    }

    void configureUpload(const std::string& url) {
        QXConfigManager::configureWithDictionary(
            Dictionary{{"UploadService", Value(Dictionary{{"UploadURL", Value(url)}})}}, true);
    }

    // The page sends the request; the answers it got once the loop is idle.
    // (The loop waits for transfers the request started, so an upload's or
    // download's answer is already among them.)
    Answers send(const std::string& url) {
        page(*screen)->navigate(url, platform::NavigationType::Other);
        runUntilIdle();
        // Kept so the next awaitAnswer() returns these answers instead of waiting for new ones.
        lastSent_ = answers();
        return lastSent_;
    }
    // The answers of the last request, else those that come next.
    Answers awaitAnswer() {
        // std::exchange empties lastSent_, so a second call waits for scripts that arrive later,
        // for example after a picker finishes.
        if (!lastSent_.empty())
            return std::exchange(lastSent_, {});
        // Runs the loop until an answer script is recorded or the limit of 10 given to runUntil is
        // reached. The result is ignored, so a timeout shows up as an empty or wrong answer list.
        runUntil(
            [&] {
                for (const auto& script : page(*screen)->scripts())
                    if (script.starts_with("Api.client"))
                        return true;
                return false;
            },
            10);
        return answers();
    }
    // The "Api.client" prefix matches both clientCallback and clientErrorCallback. Clearing the
    // records afterwards means each answer is returned once and the other scripts are dropped.
    Answers answers() {
        auto view = page(*screen);
        Answers out;
        for (const auto& script : view->scripts())
            if (script.starts_with("Api.client"))
                out.push_back(script);
        view->clearRecords();
        return out;
    }
    // Null when nothing is presented or the presented controller is not an image picker, so tests
    // can check that no picker opened.
    std::shared_ptr<ui::ImagePickerController> picker() {
        return std::dynamic_pointer_cast<ui::ImagePickerController>(
            screen->presentedViewController());
    }
    // The alert on top, pressed away.
    Shown takeAlert() {
        auto alert = host().currentAlert();
        // An empty pair means no alert, which fails any comparison with an expected title and
        // message.
        if (!alert)
            return {};
        Shown shown{alert->title, alert->message};
        // Index 0 is the first button; the idle run lets its handler finish before the next alert
        // or answer is read.
        alert->dismiss(0);
        runUntilIdle();
        return shown;
    }
    // The server's handler locks the same mutex, so the list is copied under the lock.
    std::vector<Received> received() {
        std::lock_guard lock(mutex);
        return uploads;
    }

    std::mutex mutex;
    std::vector<Received> uploads;
    // The status the upload route returns; a test sets it to 500 to make the upload fail.
    int uploadStatus = 200;
    // The routes the tests use: /upload records the form and answers a numbered address,
    // /picture.png returns kPng, and /page.html returns data that is not a picture.
    LocalServer server{[this](httplib::Server& s) {
        s.Post("/upload", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            Received r;
            if (req.has_file("group"))
                r.group = req.get_file_value("group").content;
            if (req.has_file("media")) {
                auto media = req.get_file_value("media");
                r.media = media.content;
                r.mediaType = media.content_type;
                r.mediaFileName = media.filename;
            }
            uploads.push_back(r);
            res.status = uploadStatus;
            res.set_content("http://uploads.example/" + std::to_string(uploads.size()),
                            "text/plain");
        });
        s.Get("/picture.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(kPng, "image/png");
        });
        s.Get("/page.html", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html></html>", "text/html");
        });
    }};
    std::shared_ptr<VelmoMarrowcapViewer> screen;
    Answers lastSent_;
};

TEST_F(PhotoUploadTest, UploadDataArrivesDecodedAndAnswersTheServicesText) {
    configureUpload(server.url("/upload"));
    // The explicit length 12 keeps the embedded zero byte and the byte after it; without it the
    // string would end after "any bytes ".
    const std::string data("any bytes \x00\xff", 12);
    // Both mimeType and base64Data are percent-encoded; the service must receive the decoded
    // bytes, not the base64 text.
    send("zz://PhotoUploadCommand.uploadData?requestId=1&group=readers&mimeType=" +
         inQuery("application/octet-stream") +
         "&base64Data=" + inQuery(base64::encode(std::string_view(data))));
    EXPECT_EQ(awaitAnswer(),
              Answers{R"(Api.clientCallback( '1', '{"url":"http://uploads.example/1"}' );)"});
    auto got = received();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].group, "readers");
    // Compares all 12 bytes, so a decode that stopped at the zero byte would fail here.
    EXPECT_EQ(got[0].media, data);
    EXPECT_EQ(got[0].mediaType, "application/octet-stream");
    // A data upload sends its media part without a file name.
    EXPECT_EQ(got[0].mediaFileName, "");
    EXPECT_EQ(host().currentAlert(), nullptr);
}

TEST_F(PhotoUploadTest, UploadDataErrors) {
    struct Case {
        const char* query;
        const char* message;
    };
    // Each message lists only the missing names, in the order base64Data, mimeType, group, with
    // code 7.
    const Case cases[] = {
        {"&group=g", "Missing base64Data,mimeType param(s)"},
        {"&base64Data=QQ%3D%3D", "Missing mimeType,group param(s)"},
        {"", "Missing base64Data,mimeType,group param(s)"},
    };
    // No upload address is configured at this point, and still every request is answered, so
    // missing parameters are reported before the address is looked at.
    for (const Case& c : cases)
        EXPECT_EQ(send(std::string("zz://PhotoUploadCommand.uploadData?requestId=1") + c.query),
                  Answers{std::string(R"(Api.clientErrorCallback( '1', '{"code":7,"message":")") +
                          c.message + R"("}' );)"})
            << c.query;

    // An answer outside 2xx is a failed upload, told in an alert.
    configureUpload(server.url("/upload"));
    // Set after configuring, so the handler answers this one request with 500.
    uploadStatus = 500;
    send(
        "zz://PhotoUploadCommand.uploadData?requestId=2&group=g&mimeType=text%2Fplain&base64Data="
        "QQ%3D%3D");
    // A failed upload answers code 8 and carries the HTTP status both in the message and as
    // http_code.
    EXPECT_EQ(
        awaitAnswer(),
        Answers{
            R"(Api.clientErrorCallback( '2', '{"message":"HTTP Error 500","code":8,"http_code":500}' );)"});
    EXPECT_EQ(takeAlert(), (Shown{"Data Upload", "Upload failed: HTTP Error 500"}));
}

TEST_F(PhotoUploadTest, AMissingOrUnusableUploadAddressIsToldAndLeavesThePageUnanswered) {
    struct Case {
        std::optional<std::string> address;
        const char* message;
    };
    // Order matters: the first case relies on no address having been configured yet, and each
    // later case overwrites the one before.
    const Case cases[] = {
        {std::nullopt, "Missing Uploadservice Configuration"},
        {"ftp://uploads.example/in", "Invalid Upload URL: ftp://uploads.example/in"},
        {"not an address", "Invalid Upload URL: not an address"},
    };
    for (const Case& c : cases) {
        if (c.address)
            configureUpload(*c.address);
        for (const char* command :
             {"zz://PhotoUploadCommand.uploadPhoto?requestId=1&group=g",
              "zz://"
              "PhotoUploadCommand.uploadData?requestId=1&group=g&mimeType=a%2Fb&base64Data=QQ"}) {
            // An empty answer list: these failures only appear in the alert, and the page gets no
            // callback.
            EXPECT_EQ(send(command), Answers{}) << command;
            EXPECT_EQ(takeAlert(), (Shown{"Media Upload", c.message})) << command;
            // Neither command opens a picker when the address is missing or unusable, so
            // uploadPhoto checks the address before picking.
            EXPECT_EQ(picker(), nullptr);
        }
    }
    // No case reached the local service.
    EXPECT_TRUE(received().empty());
}

TEST_F(PhotoUploadTest, ChoosingOpensTheOneSourceOrOffersBothAndAnswersThePicture) {
    // No camera: the pictures open at once.
    platform().device().cameraAvailable = false;
    // Nothing is answered yet; the answer only comes once the picker finishes.
    EXPECT_EQ(send("zz://PhotoUploadCommand.choosePhoto?requestId=1"), Answers{});
    ASSERT_TRUE(picker());
    EXPECT_EQ(picker()->source, ui::ImagePickerSource::PhotoLibrary);
    EXPECT_TRUE(picker()->allowsEditing);
    // finish hands the picked bytes to the screen; the idle run lets the answer and the alert
    // arrive.
    picker()->finish(kJpeg);
    runUntilIdle();
    EXPECT_EQ(answers(),
              Answers{"Api.clientCallback( '1', '{\"imageData\":\"" +
                      base64::encode(std::string_view(kJpeg)) + "\",\"format\":\"jpg\"}' );"});
    // The thank-you alert has an empty message; taking it also clears it for the next request.
    EXPECT_EQ(takeAlert(), (Shown{"Thank you for sharing a photo.", ""}));
    EXPECT_EQ(picker(), nullptr);
    // A picture from the library is not written to the album.
    EXPECT_TRUE(platform::PhotoAlbum::shared().savedFiles().empty());

    // With a camera: an action sheet; cancelling it answers code 2.
    platform().device().cameraAvailable = true;
    send("zz://PhotoUploadCommand.choosePhoto?requestId=2");
    auto sheet = host().currentAlert();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->style, ui::Alert::Style::ActionSheet);
    EXPECT_EQ(sheet->buttons,
              (std::vector<std::string>{"Take Photo", "From Photo Library", "Cancel"}));
    // Cancel is the last of the three buttons, at index 2.
    EXPECT_EQ(sheet->cancelButtonIndex, 2);
    ASSERT_TRUE(host().pressAlertButton("Cancel"));
    runUntilIdle();
    EXPECT_EQ(answers(), Answers{R"(Api.clientErrorCallback( '2', '{"code":2}' );)"});

    // A photo taken with the camera also goes into the album; a cancelled
    // picker answers code 2.
    send("zz://PhotoUploadCommand.choosePhoto?requestId=3");
    // pressAlertButton returns false when no button has that title, which stops the test here.
    ASSERT_TRUE(host().pressAlertButton("Take Photo"));
    runUntilIdle();
    ASSERT_TRUE(picker());
    EXPECT_EQ(picker()->source, ui::ImagePickerSource::Camera);
    picker()->finish(kJpeg);
    runUntilIdle();
    // Only the count is checked; the answer's shape is already covered by the first pick.
    EXPECT_EQ(answers().size(), 1u);
    // Clears the thank-you alert, so the next action sheet becomes the current alert.
    takeAlert();
    EXPECT_EQ(platform::PhotoAlbum::shared().savedFiles().size(), 1u);

    send("zz://PhotoUploadCommand.choosePhoto?requestId=4");
    ASSERT_TRUE(host().pressAlertButton("From Photo Library"));
    runUntilIdle();
    ASSERT_TRUE(picker());
    // A cancelled library picker answers the same code 2 as a cancelled sheet.
    picker()->cancel();
    runUntilIdle();
    EXPECT_EQ(answers(), Answers{R"(Api.clientErrorCallback( '4', '{"code":2}' );)"});
}

TEST_F(PhotoUploadTest, UploadPhotoSendsThePickedJpegWithTheGroup) {
    configureUpload(server.url("/upload"));
    // send returns no answers here because the picker is still open, so awaitAnswer below runs the
    // loop until the upload's answer arrives.
    send("zz://PhotoUploadCommand.uploadPhoto?requestId=1&group=readers");
    ASSERT_TRUE(picker());
    picker()->finish(kJpeg);
    // The answer is the picked picture plus the address the service answered.
    EXPECT_EQ(awaitAnswer(),
              Answers{"Api.clientCallback( '1', '{\"imageData\":\"" +
                      base64::encode(std::string_view(kJpeg)) +
                      "\",\"format\":\"jpg\",\"url\":\"http://uploads.example/1\"}' );"});
    auto got = received();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].media, kJpeg);
    // A picked photo goes up as image/jpeg.
    EXPECT_EQ(got[0].mediaType, "image/jpeg");
    EXPECT_EQ(got[0].group, "readers");
}

TEST_F(PhotoUploadTest, StorePictureConfirmsOnlyAWrittenPicture) {
    auto& album = platform::PhotoAlbum::shared();
    // A stored picture answers null and then shows the saved alert.
    EXPECT_EQ(send("zz://PhotoUploadCommand.storePicture?requestId=1&base64Image=" +
                   inQuery(base64::encode(std::string_view(kPng)))),
              Answers{"Api.clientCallback( '1', null );"});
    EXPECT_EQ(takeAlert(), (Shown{"Photo Saved", "The picture is in your photo album."}));
    ASSERT_EQ(album.savedFiles().size(), 1u);
    // The album file holds exactly the decoded bytes.
    EXPECT_EQ(platform::files::read(album.savedFiles()[0]), kPng);

    // The address wins over the inline picture.
    send("zz://PhotoUploadCommand.storePicture?requestId=2&url=" +
         inQuery(server.url("/picture.png")) + "&base64Image=QQ%3D%3D");
    EXPECT_EQ(awaitAnswer(), Answers{"Api.clientCallback( '2', null );"});
    takeAlert();
    // One more file, even though both a URL and inline data were sent.
    EXPECT_EQ(album.savedFiles().size(), 2u);

    // No picture, no confirmation.
    send("zz://PhotoUploadCommand.storePicture?requestId=3&url=" +
         inQuery(server.url("/page.html")));
    EXPECT_EQ(
        awaitAnswer(),
        Answers{
            R"(Api.clientErrorCallback( '3', '{"code":1,"message":"The data is not a picture."}' );)"});
    EXPECT_EQ(takeAlert(), (Shown{"Photo Not Saved", "The data is not a picture."}));
    // The count is unchanged: a failed check writes nothing.
    EXPECT_EQ(album.savedFiles().size(), 2u);

    // Only web addresses are fetched.
    send("zz://PhotoUploadCommand.storePicture?requestId=4&url=file%3A%2F%2F%2Fetc%2Fpasswd");
    // Only the prefix is checked; the error code is fixed at 1, but its message is not tested.
    auto local = awaitAnswer();
    ASSERT_EQ(local.size(), 1u);
    EXPECT_TRUE(local[0].starts_with(R"(Api.clientErrorCallback( '4', '{"code":1,)")) << local[0];

    // Without url or base64Image, the request is refused at once with code 7.
    EXPECT_EQ(
        send("zz://PhotoUploadCommand.storePicture?requestId=5"),
        Answers{
            R"(Api.clientErrorCallback( '5', '{"code":7,"message":"Missing url and base64Image param. One of these is required"}' );)"});
}

}  // namespace
}  // namespace velmo::testing
