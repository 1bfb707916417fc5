// The ad area and metric path a story screen uses, and the walk up the
// story's parents they rest on, which ends even in a tree with a cycle.

#include <gtest/gtest.h>

#include "ViewerFixture.h"
#include "viewer/ContentItemAncestry.h"
#include "viewer/MWAboutPage.h"

namespace velmo::testing {
namespace {

TEST_F(ViewerTest, AdAreaIsTheListsElseTheHighestKeyAboveTheStory) {
    auto viewer = makeViewer();
    viewer->setContentItem(item(1001));
    EXPECT_EQ(viewer->adArea(), std::optional<std::string>("topics"));
    EXPECT_EQ(viewer->metricString(), "detail");
    viewer->overriddenAdAreaName = "worldnews";
    EXPECT_EQ(viewer->adArea(), std::optional<std::string>("worldnews"));
    EXPECT_EQ(viewer->metricString(), "worldnews/detail");

    // A section answers its own key as metric; the generic screen takes
    // the nearest key instead of the highest.
    auto section = makeViewer();
    section->setContentItem(item(kFeedId));
    EXPECT_EQ(section->metricString(), "world");
    MWAboutPage generic;
    generic.setContentItem(item(1001));
    EXPECT_EQ(generic.ContentItemViewer::adArea(), std::optional<std::string>("world"));
    generic.title = "About Our Partner";
    EXPECT_EQ(generic.metricString(), "/Settings/AboutOurPartner");
}

TEST_F(ViewerTest, WalksUpTheParentsStopAtACycle) {
    // 7001 is its own parent; 7002 and 7003 are each other's.
    ASSERT_TRUE(db()->executeUpdate(
        "insert into content_items (id, parent_fk, component_name, title) values "
        "(7001, 7001, 'detail', 'Own parent'), (7002, 7003, 'detail', 'A'), "
        "(7003, 7002, 'list', 'B')"));
    ASSERT_TRUE(
        db()->executeUpdate("update content_items set app_unique_key = 'b' where id = 7003"));
    EXPECT_EQ(ancestryOf(item(7001)).size(), 1u);
    EXPECT_EQ(ancestryOf(item(7002)).size(), 2u);

    auto viewer = makeViewer();
    viewer->setContentItem(item(7002));
    EXPECT_EQ(viewer->adArea(), std::optional<std::string>("b"));
    viewer->setContentItem(item(7001));
    EXPECT_FALSE(viewer->adArea());

    // Objects linked in a ring in memory end too.
    auto a = std::make_shared<ContentItem>();
    auto b = std::make_shared<ContentItem>();
    a->setParent(b);
    b->setParent(a);
    EXPECT_EQ(ancestryOf(a).size(), 2u);
    a->setParent(nullptr);  // let the ring go
}

}  // namespace
}  // namespace velmo::testing
