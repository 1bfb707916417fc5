// Helpers commands share: parameter checks, the screen to present from, the
// text-message composer, Base64 and the activity overlay.

#include <gtest/gtest.h>

#include "bridge/QXBActivityIndicator.h"
#include "bridge/QXBMessageComposeViewController.h"
#include "bridge/QXBUtilities.h"
#include "support/HeadlessTest.h"

namespace velmo::testing {
namespace {

// Each validator returns its argument only when the argument is of its own kind, and a null Value
// otherwise. safeArrayParameter also wraps a lone string into a one-element array and leaves null
// as null.
TEST(BridgeParameters, ValidatorsKeepOnlyTheirKind) {
    Value text("a"), list(makeArray({"a"})), map(Dictionary{{"k", Value(1)}}), number(3);
    EXPECT_EQ(QXBUtilities::validateStringParam(text), text);
    EXPECT_TRUE(QXBUtilities::validateStringParam(list).isNull());
    EXPECT_EQ(QXBUtilities::validateArrayParam(list), list);
    EXPECT_TRUE(QXBUtilities::validateArrayParam(text).isNull());
    EXPECT_EQ(QXBUtilities::validateDictionaryParam(map), map);
    EXPECT_TRUE(QXBUtilities::validateDictionaryParam(number).isNull());
    EXPECT_TRUE(QXBUtilities::validateStringParam(Value()).isNull());

    EXPECT_EQ(QXBUtilities::safeArrayParameter(text), makeArray({"a"}));
    EXPECT_EQ(QXBUtilities::safeArrayParameter(list), list);
    EXPECT_TRUE(QXBUtilities::safeArrayParameter(Value()).isNull());
}

// Five bytes make one full three-byte group with two bytes left over, so the encoding ends in one
// '='. Decoding ignores blanks, line breaks and '*' and still gives the same bytes, and empty text
// gives no bytes.
TEST(BridgeBase64, EncodesStandardAndDecodesSkippingStrangers) {
    Bytes bytes{0x00, 0xFB, 0xFF, 'h', 'i'};
    EXPECT_EQ(QXBBase64::qxb_base64EncodedString(bytes), "APv/aGk=");
    EXPECT_EQ(QXBBase64::qxb_dataFromBase64String("APv/aGk="), bytes);
    EXPECT_EQ(QXBBase64::qxb_dataFromBase64String("AP v/\r\naG*k"), bytes);
    EXPECT_EQ(QXBBase64::qxb_dataFromBase64String(""), Bytes{});
}

class ScreenHelpersTest : public HeadlessTest {
  protected:
    // Makes a plain screen the window's root and shows it; the helpers under test find their
    // presenting screen from this window.
    std::shared_ptr<ui::ViewController> showRoot() {
        auto root = std::make_shared<ui::ViewController>();
        platform().window().setRootViewController(root);
        platform().window().makeKeyAndVisible();
        runUntilIdle();
        return root;
    }
};

// Without a root there is no default screen. With one, the search follows the presented chain to
// its last screen, here second rather than first or root.
TEST_F(ScreenHelpersTest, DefaultScreenIsTheFrontMostPresented) {
    EXPECT_FALSE(QXBUtilities::findDefaultViewController());
    auto root = showRoot();
    EXPECT_EQ(QXBUtilities::findDefaultViewController(), root);
    auto first = std::make_shared<ui::ViewController>();
    auto second = std::make_shared<ui::ViewController>();
    root->presentViewController(first, false);
    first->presentViewController(second, false);
    runUntilIdle();
    EXPECT_EQ(QXBUtilities::findDefaultViewController(), second);
}

// Records each result the composer reports, in order.
class ComposerListener : public QXBMessageComposeDelegate {
  public:
    void messageComposeViewController(QXBMessageComposeViewController&,
                                      QXBMessageComposeResult result) override {
        results.push_back(result);
    }
    std::vector<QXBMessageComposeResult> results;
};

TEST_F(ScreenHelpersTest, MessageComposerIsPresentedWithItsTextAndTellsTheDelegate) {
    auto root = showRoot();
    auto listener = std::make_shared<ComposerListener>();
    auto composer =
        QXBUtilities::showMessageComposerWithRecipients({"5551234"}, "Read this", root, listener);
    runUntilIdle();
    ASSERT_TRUE(composer);
    EXPECT_EQ(root->presentedViewController(), composer);
    EXPECT_EQ(composer->recipients, std::vector<std::string>{"5551234"});
    EXPECT_EQ(composer->body, "Read this");
    EXPECT_EQ(composer->modalPresentationStyle, ui::ModalPresentationStyle::FullScreen);
    composer->finish(QXBMessageComposeResult::Sent);
    EXPECT_EQ(listener->results,
              std::vector<QXBMessageComposeResult>{QXBMessageComposeResult::Sent});

    // Without a screen to present from, no composer is made.
    EXPECT_FALSE(QXBUtilities::showMessageComposerWithRecipients({}, "", nullptr, listener));
}

class TabletHelpersTest : public ScreenHelpersTest {
    // The tablet device is chosen before the platform starts, and this changes the composer's
    // presentation style.
    void adjustOptions(platform::HeadlessOptions& options) override {
        options.device = platform::Device::tablet();
    }
};

TEST_F(TabletHelpersTest, MessageComposerIsAFormSheetOnATablet) {
    auto composer = QXBUtilities::showMessageComposerWithRecipients({}, "x", showRoot(), {});
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->modalPresentationStyle, ui::ModalPresentationStyle::FormSheet);
}

TEST_F(ScreenHelpersTest, ActivityOverlayNeedsAScreenAndIsLaidOutAroundTheSpinner) {
    // create returns nothing while no screen is shown. Given nullptr as the screen, it covers the
    // window's root.
    EXPECT_FALSE(QXBActivityIndicator::create("Loading..."));
    auto root = showRoot();

    bool cancelled = false;
    auto indicator = QXBActivityIndicator::create(
        "Loading...", nullptr,
        QXBActivityIndicator::CancelButton{"Cancel", [&] { cancelled = true; }});
    ASSERT_TRUE(indicator);
    EXPECT_EQ(indicator->coveredScreen(), root);

    // The phone's screen is 320 × 568 points.
    auto layout = indicator->layout();
    EXPECT_EQ(layout.overlay, (ui::Rect{0, 0, 320, 568}));
    // The 40-point spinner is centred: (320 − 40) / 2 = 140 and (568 − 40) / 2 = 264.
    EXPECT_EQ(layout.spinner, (ui::Rect{140, 264, 40, 40}));
    // The full-width 30-point label ends at 258, six points above the spinner.
    EXPECT_EQ(layout.label, (ui::Rect{0, 228, 320, 30}));
    ASSERT_TRUE(layout.cancelButton);
    // The button's top sits 30 points below the spinner's bottom edge at 304, and its centre is
    // the screen's middle, 160.
    EXPECT_EQ(layout.cancelButton->y, 334);
    EXPECT_EQ(layout.cancelButton->x + layout.cancelButton->width / 2, 160);
    indicator->pressCancel();
    EXPECT_TRUE(cancelled);

    // With no message and no cancel button, the layout leaves out both the label and the button.
    auto plain = QXBActivityIndicator::create(std::nullopt, root);
    EXPECT_FALSE(plain->layout().label);
    EXPECT_FALSE(plain->layout().cancelButton);
}

}  // namespace
}  // namespace velmo::testing
