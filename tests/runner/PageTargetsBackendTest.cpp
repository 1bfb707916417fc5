// The sample backend's targets for pages' native commands: an upload posted
// as the application posts it arrives whole and can be fetched back.

#include <gtest/gtest.h>

#include "SampleBackendTest.h"
#include "platform/http/MultipartForm.h"

namespace velmo::testing {
namespace {

class PageTargetsBackendTest : public SampleBackendTest {};

TEST_F(PageTargetsBackendTest, AnUploadIsKeptAndServedBackWithItsGroupAndType) {
    // The bytes carry a CR LF, a line starting with "--" and a NUL, so the upload must come back
    // whole even where its content looks like form framing; sizeof minus one drops only the
    // literal's own terminator and keeps the written NUL.
    static constexpr char kPhoto[] = "\xFF\xD8\xFF\xE0 photo \r\n--not a boundary\x00";
    const std::string bytes(kPhoto, sizeof kPhoto - 1);
    platform::http::MultipartForm form;
    form.addField("group", "readers");
    form.addFile("media", bytes, "image/jpeg");
    auto c = client();
    std::string type = form.contentType();
    // The content type is held in a named string so its c_str() stays valid through the Post call.
    auto posted = c.Post("/upload", form.body(), type.c_str());
    ASSERT_TRUE(posted);
    ASSERT_EQ(posted->status, 200) << posted->body;
    const std::string address = posted->body;
    ASSERT_TRUE(address.starts_with("http://127.0.0.1:")) << address;
    auto path = address.substr(address.find('/', 7));
    EXPECT_EQ(path, "/upload/0");

    auto fetched = c.Get(path);
    ASSERT_TRUE(fetched);
    EXPECT_EQ(fetched->status, 200);
    EXPECT_EQ(fetched->body, bytes);
    EXPECT_EQ(fetched->get_header_value("Content-Type"), "image/jpeg");
    EXPECT_EQ(fetched->get_header_value("X-Upload-Group"), "readers");
}

TEST_F(PageTargetsBackendTest, RefusalsAndThePagesTargets) {
    auto c = client();
    platform::http::MultipartForm noMedia;
    noMedia.addField("group", "g");
    std::string type = noMedia.contentType();
    // A form with a group but no media part is refused.
    auto refused = c.Post("/upload", noMedia.body(), type.c_str());
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 400);
    // Nothing was posted under index 7 in this test, so it is expected to be absent.
    auto missing = c.Get("/upload/7");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);

    struct Case {
        const char* path;
        int status;
        const char* type;
    };
    // Content types are compared whole, so a charset suffix must match exactly.
    const Case cases[] = {
        {"/pages/text", 200, "text/plain; charset=utf-8"},
        {"/pages/missing", 404, "text/html"},
        {"/pages/audio.mp3", 200, "audio/mpeg"},
        {"/gallery/index.html", 200, "text/html; charset=utf-8"},
    };
    for (const Case& k : cases) {
        auto answer = c.Get(k.path);
        ASSERT_TRUE(answer) << k.path;
        EXPECT_EQ(answer->status, k.status) << k.path;
        EXPECT_EQ(answer->get_header_value("Content-Type"), k.type) << k.path;
    }
}

}  // namespace
}  // namespace velmo::testing
