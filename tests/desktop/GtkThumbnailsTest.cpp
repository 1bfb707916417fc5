// Row thumbnails on the desktop: a long list does not flood the HTTP client
// (a few requests at a time, the rest waiting in order), a thumbnail no
// picture wants any more is never fetched, and a recycled picture shows the
// image it was asked for last. Real HTTP to a local server; the headless
// platform provides the HTTP client and the main loop.

#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <atomic>
#include <mutex>
#include <set>
#include <vector>

#include "desktop/DesktopSession.h"
#include "platform/gtk/GtkThumbnails.h"
#include "support/HeadlessTest.h"
#include "support/LocalServer.h"

namespace velmo::platform {
namespace {

// A 2x2 picture as PNG bytes.
std::string pngBytes() {
    const guchar pixels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 9, 9, 255};
    GBytes* data = g_bytes_new(pixels, sizeof pixels);
    GdkTexture* texture = gdk_memory_texture_new(2, 2, GDK_MEMORY_R8G8B8A8, data, 8);
    GBytes* png = gdk_texture_save_to_png_bytes(texture);
    std::string bytes(static_cast<const char*>(g_bytes_get_data(png, nullptr)),
                      g_bytes_get_size(png));
    g_bytes_unref(png);
    g_object_unref(texture);
    g_bytes_unref(data);
    return bytes;
}

class GtkThumbnailsTest : public testing::HeadlessTest {
  protected:
    void SetUp() override {
        VELMO_SKIP_WITHOUT_DISPLAY();
        // One display for the whole process: GTK keeps the first it opens.
        static testing::VirtualDisplay display;
        ASSERT_TRUE(display.started());
        ASSERT_TRUE(gtk_init_check());
        HeadlessTest::SetUp();
        platformUp_ = true;
    }

    void TearDown() override {
        for (GtkWidget* picture : pictures_)
            g_object_unref(picture);
        if (platformUp_)
            HeadlessTest::TearDown();
    }

    GtkPicture* picture() {
        pictures_.push_back(GTK_WIDGET(g_object_ref_sink(gtk_picture_new())));
        return GTK_PICTURE(pictures_.back());
    }

    std::vector<GtkWidget*> pictures_;
    bool platformUp_ = false;
};

// The server holds every picture request until released, counting how many
// are open at once.
struct HeldPictures {
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
    int open = 0, mostOpen = 0;
    std::multiset<std::string> asked;
    const std::string png = pngBytes();

    void serve(testing::LocalServer& server, const httplib::Request& request,
               httplib::Response& response) {
        {
            std::lock_guard lock(mutex);
            asked.insert(request.path);
            mostOpen = std::max(mostOpen, ++open);
        }
        changed.notify_all();
        while (!isReleased() && server.hold(std::chrono::milliseconds(20))) {
        }
        {
            std::lock_guard lock(mutex);
            --open;
        }
        response.set_content(png, "image/png");
    }
    bool isReleased() {
        std::lock_guard lock(mutex);
        return released;
    }
    std::size_t askedCount() {
        std::lock_guard lock(mutex);
        return asked.size();
    }
    bool waitForAsked(std::size_t count) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10),
                                [&] { return asked.size() >= count; });
    }
    void release() {
        std::lock_guard lock(mutex);
        released = true;
    }
};

TEST_F(GtkThumbnailsTest, FetchesAFewAtATimeAndOnlyWhatIsStillWanted) {
    HeldPictures held;
    testing::LocalServer* self = nullptr;
    testing::LocalServer server([&](httplib::Server& routes) {
        routes.Get(R"(/pic/\d+\.png)",
                   [&](const httplib::Request& request, httplib::Response& response) {
                       held.serve(*self, request, response);
                   });
    });
    self = &server;
    auto address = [&](int i) { return server.url("/pic/" + std::to_string(i) + ".png"); };

    Thumbnails thumbnails;
    constexpr int kRows = 12;
    std::vector<GtkPicture*> rows;
    for (int i = 0; i < kRows; ++i) {
        rows.push_back(picture());
        thumbnails.show(address(i), rows.back());
    }
    // A second picture of the first address shares its request.
    GtkPicture* twin = picture();
    thumbnails.show(address(0), twin);

    ASSERT_TRUE(held.waitForAsked(Thumbnails::kMaxFetches));
    EXPECT_EQ(thumbnails.fetching(), Thumbnails::kMaxFetches);
    EXPECT_EQ(thumbnails.queued(), kRows - Thumbnails::kMaxFetches);

    // The list scrolls on: rows 4 to 7 leave sight before their turn, and
    // the picture of row 1 is recycled for row 9 while row 1's image is on
    // its way.
    for (int i = 4; i < 8; ++i)
        Thumbnails::forget(rows[static_cast<std::size_t>(i)]);
    thumbnails.show(address(9), rows[1]);

    held.release();
    ASSERT_TRUE(
        runUntil([&] { return thumbnails.fetching() == 0 && thumbnails.queued() == 0; }, 30));

    EXPECT_LE(held.mostOpen, static_cast<int>(Thumbnails::kMaxFetches));
    std::multiset<std::string> expected;
    for (int i : {0, 1, 2, 3, 8, 9, 10, 11})
        expected.insert("/pic/" + std::to_string(i) + ".png");
    EXPECT_EQ(held.asked, expected) << "each wanted address once, the forgotten ones never";

    for (int i : {0, 2, 3, 8, 9, 10, 11})
        EXPECT_NE(gtk_picture_get_paintable(rows[static_cast<std::size_t>(i)]), nullptr) << i;
    for (int i = 4; i < 8; ++i)
        EXPECT_EQ(gtk_picture_get_paintable(rows[static_cast<std::size_t>(i)]), nullptr) << i;
    EXPECT_EQ(gtk_picture_get_paintable(twin), gtk_picture_get_paintable(rows[0]));
    EXPECT_EQ(gtk_picture_get_paintable(rows[1]), gtk_picture_get_paintable(rows[9]))
        << "the recycled picture shows row 9's image, not row 1's";

    // Shown again later, a forgotten row is fetched then; a known image is
    // shown at once without a request.
    thumbnails.show(address(5), rows[5]);
    GtkPicture* again = picture();
    thumbnails.show(address(3), again);
    EXPECT_EQ(gtk_picture_get_paintable(again), gtk_picture_get_paintable(rows[3]));
    ASSERT_TRUE(
        runUntil([&] { return thumbnails.fetching() == 0 && thumbnails.queued() == 0; }, 30));
    EXPECT_NE(gtk_picture_get_paintable(rows[5]), nullptr);
    EXPECT_EQ(held.askedCount(), expected.size() + 1);
}

}  // namespace
}  // namespace velmo::platform
