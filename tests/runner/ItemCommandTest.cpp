// The runner's "item" command reports what the reader's stores hold about a
// story: saved for later, read.

#include <gtest/gtest.h>

#include "RunnerHarness.h"
#include "platform/Files.h"
#include "platform/PropertyList.h"

namespace velmo::testing {
namespace {

// Writes both stores directly, then asks "item" about four digests covering every mix of saved and
// read, plus one command whose digest is a number.
TEST(ItemCommandTest, ReportsSavedAndReadByDigest) {
    TempDir data;
    const std::string documents = data.path() + "/Documents";
    ASSERT_TRUE(platform::files::createDirectories(documents));
    // The stores as an earlier run left them.
    ASSERT_TRUE(platform::files::writeAtomically(documents + "/ReadStatusDigests.plist",
                                                 plist::toXml(makeArray({"read-1", "both"}))));
    // The saved store holds dictionaries that carry the digest under _DIGEST, while the read store
    // is a plain array of digest strings.
    Value saved = makeArray({Dictionary{{"_Version", 1}, {"_DIGEST", "saved-1"}},
                             Dictionary{{"_Version", 1}, {"_DIGEST", "both"}}});
    ASSERT_TRUE(platform::files::writeAtomically(documents + "/ArchivedContentItems.plist",
                                                 plist::toXml(saved)));

    auto run = runRunner(
        {"--data-dir", data.path(), "--bundle", VELMO_BUNDLE_DIR},
        {R"({"do":"item","digest":"read-1","id":"r"})",
         R"({"do":"item","digest":"saved-1","id":"s"})",
         R"({"do":"item","digest":"both","id":"b"})",
         R"({"do":"item","digest":"neither","id":"n"})", R"({"do":"item","digest":5,"id":"bad"})"});
    ASSERT_TRUE(run.finished) << run.transcript();
    // Each case pairs a command id with its expected flags; "both" sits in both stores, and
    // "neither" sits in none.
    struct Case {
        const char* id;
        bool saved;
        bool read;
    };
    for (const Case& each : {Case{"r", false, true}, Case{"s", true, false}, Case{"b", true, true},
                             Case{"n", false, false}}) {
        SCOPED_TRACE(each.id);
        // Answers are found by their echoed id, so the check does not depend on the order in which
        // the runner answers.
        int at = run.indexOf(
            "done", [&](const Dictionary& e) { return e.get("id").stringOr("") == each.id; });
        ASSERT_GE(at, 0) << run.transcript();
        EXPECT_EQ(run.events[at]["saved"], Value(each.saved));
        EXPECT_EQ(run.events[at]["read"], Value(each.read));
    }
    // A numeric digest must produce an "error" event that carries its id.
    EXPECT_GE(
        run.indexOf("error", [](const Dictionary& e) { return e.get("id").stringOr("") == "bad"; }),
        0)
        << run.transcript();
}

}  // namespace
}  // namespace velmo::testing
