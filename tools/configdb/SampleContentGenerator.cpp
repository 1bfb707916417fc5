/*
 * Generates repeatable sample items for the feeds of a ContentSource. One Random, seeded by the
 * caller, drives every choice: the feed that gets each item, the item's kind, and the words of its
 * headline and body. The output is therefore fixed by the order of next() calls, and adding,
 * removing or reordering a pick changes every item after it. A single map of headlines already
 * used is shared across all feeds to number repeats. The publication step is set from the item
 * count at the end.
 */
#include "configdb/SampleContentGenerator.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_map>

namespace velmo::configdb {

namespace {

// splitmix64: small, fast and defined bit for bit, unlike the standard
// library's distributions, whose results differ between implementations.
class Random {
  public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        // Each call moves the state forward by a fixed increment and then mixes it. The result
        // depends only on the state, so two generators with equal seeds give equal sequences.
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // A number in [0, bound); bound must be above 0.
    std::size_t below(std::size_t bound) { return static_cast<std::size_t>(next() % bound); }
    // Picks by index through below(N). N is the array's length, which is above 0 for every word
    // list here.
    template <std::size_t N>
    std::string_view pick(const std::array<std::string_view, N>& words) {
        return words[below(N)];
    }

  private:
    std::uint64_t state_;
};

// A headline takes one entry each from subjects, verbs, objects and places. That gives 20×12×24×14
// = 80640 different headlines before repeats need numbering.
constexpr std::array<std::string_view, 20> kSubjects = {
    "City council",     "Regional rail operator", "School board",
    "Harbor authority", "Farmers' cooperative",   "City museum",
    "Research team",    "Park service",           "Transit agency",
    "County hospital",  "Volunteer group",        "Business association",
    "Weather service",  "Youth league",           "Public library",
    "Port authority",   "County clerk",           "City orchestra",
    "Coastal town",     "Bridge commission"};
constexpr std::array<std::string_view, 12> kVerbs = {
    "approves", "unveils",  "tests",     "expands",  "delays",   "celebrates",
    "reviews",  "launches", "completes", "proposes", "restores", "studies"};
constexpr std::array<std::string_view, 24> kObjects = {
    "new bus lanes",          "a riverside park",      "evening clinic hours",
    "a flood barrier plan",   "longer library hours",  "a summer film series",
    "a water sensor trial",   "weekend night trains",  "a tool lending program",
    "a school garden",        "a rowing center",       "solar panels on schools",
    "a bike share expansion", "a community kitchen",   "a storm drain upgrade",
    "a hiking trail repair",  "a farmers market",      "a ferry timetable",
    "a tree planting drive",  "a youth jobs program",  "a new fire station",
    "a harbor cleanup",       "a public pool upgrade", "a street lighting plan"};
constexpr std::array<std::string_view, 14> kPlaces = {
    "in Port Alder",     "in Brennick County", "near Lake Merrow",      "in Castell Valley",
    "on the waterfront", "downtown",           "in the river district", "on the east side",
    "in Harbor City",    "across the region",  "in the north hills",    "along the coast road",
    "in the old town",   "near the university"};
constexpr std::array<std::string_view, 7> kDays = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                                   "Friday", "Saturday", "Sunday"};
constexpr std::array<std::string_view, 8> kDetails = {
    "Supporters said the change was overdue and would help families across the area.",
    "Some residents asked for more time to study the details before work begins.",
    "Officials expect the first results to be visible by the end of the season.",
    "The cost will be covered by an existing budget, according to the announcement.",
    "A public meeting to answer questions is planned for next month.",
    "Similar projects in nearby towns were finished on time and under budget.",
    "Volunteers will help with the first phase, organizers said.",
    "Updates will be posted as the work moves ahead."};
constexpr std::array<std::string_view, 6> kCaptions = {
    "Residents gather for the announcement.",      "Work crews on site early in the morning.",
    "A view of the area from the riverside path.", "Officials answer questions from the public.",
    "The project site seen from above.",           "Visitors look over the plans."};

// Upper-cases only a lowercase ASCII first letter. Empty text, or text whose first letter is
// already a capital, comes back unchanged.
std::string sentenceCase(std::string text) {
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

// Joins the parts with single spaces and skips empty parts, so no double spaces appear. For
// example, {"A", "", "b"} gives "A b".
std::string join(std::initializer_list<std::string_view> parts) {
    std::string out;
    for (auto part : parts) {
        if (part.empty())
            continue;
        if (!out.empty())
            out += ' ';
        out += part;
    }
    return out;
}

// Rolls a number from 0 to 99. For a show, 0–19 gives an article, 20–74 a video and 75–99 a tweet,
// which is 20/55/25 percent. For other feeds, 0–59 gives an article, 60–84 a video and 85–99 a
// tweet, which is 60/25/15 percent.
ItemKind pickKind(Random& random, bool show) {
    // Percentages of articles, videos and tweets; shows are mostly video.
    const std::size_t roll = random.below(100);
    if (show)
        return roll < 20 ? ItemKind::Article : roll < 75 ? ItemKind::Video : ItemKind::Tweet;
    return roll < 60 ? ItemKind::Article : roll < 85 ? ItemKind::Video : ItemKind::Tweet;
}

SourceItem makeItem(Random& random, const SourceFeed& feed, ItemKind kind,
                    std::unordered_map<std::string, int>& titlesSeen) {
    // These five picks come first, in this fixed order, and each uses one random number. The picks
    // of the kind-specific branch follow them.
    const std::string_view subject = random.pick(kSubjects);
    const std::string_view verb = random.pick(kVerbs);
    const std::string_view object = random.pick(kObjects);
    const std::string_view place = random.pick(kPlaces);
    const std::string_view day = random.pick(kDays);

    std::string headline = join({subject, verb, object, place});
    // Lists group by title, so a repeated headline gets a running number.
    if (const int seen = titlesSeen[headline]++; seen > 0)
        headline += " (update " + std::to_string(seen + 1) + ")";

    SourceItem item;
    item.kind = kind;
    // The second keyword is the object's last word, so "a riverside park" gives "park". Every
    // object listed has a space, so rfind finds one.
    item.keywords = {feed.key, std::string(object.substr(object.rfind(' ') + 1))};
    // The lead is rebuilt from the words rather than from headline, so it never carries the update
    // number. Example: "Park service tests a ferry timetable downtown on Friday, officials said."
    const std::string lead = sentenceCase(join({subject, verb, object, place})) + " on " +
                             std::string(day) + ", officials said.";
    switch (kind) {
        case ItemKind::Article:
            item.title = headline;
            item.excerpt = lead;
            // The two detail sentences are picked independently, so both can be the same sentence.
            // About half of the articles get an image caption.
            item.paragraphs = {lead, std::string(random.pick(kDetails)),
                               std::string(random.pick(kDetails))};
            if (random.below(2) == 0)
                item.imageCaption = std::string(random.pick(kCaptions));
            break;
        case ItemKind::Video:
            item.title = "Watch: " + headline;
            item.excerpt = lead;
            // Gives a duration of 45 to 944 seconds.
            item.durationSeconds = 45 + static_cast<std::int64_t>(random.below(900));
            break;
        case ItemKind::Tweet:
            item.title = headline + ". More in the app.";
            // Tweets in shows use the feed key itself as the screen name; tweets in other feeds
            // put "velmo_" before the key.
            item.screenName = feed.category == "shows" ? feed.key : "velmo_" + feed.key;
            break;
    }
    return item;
}

}  // namespace

// Every feed's items are cleared first, so the result does not depend on what the source held
// before. With no feeds, nothing is generated and pubDateStep is left unchanged.
void fillWithSampleItems(ContentSource& source, std::size_t itemCount, std::uint64_t seed) {
    for (auto& feed : source.feeds)
        feed.items.clear();
    if (source.feeds.empty())
        return;
    Random random(seed);
    std::unordered_map<std::string, int> titlesSeen;
    titlesSeen.reserve(itemCount);
    for (std::size_t i = 0; i < itemCount; ++i) {
        // The feed is chosen uniformly for each item, so feeds end up with different counts, and
        // one may get no items at all.
        SourceFeed& feed = source.feeds[random.below(source.feeds.size())];
        const ItemKind kind = pickKind(random, feed.category == "shows");
        feed.items.push_back(makeItem(random, feed, kind, titlesSeen));
    }
    // Ninety days is 7776000 seconds. That span is divided by the count so the items cover about
    // that time: 1000 items give a step of 7776. Counts above 7776000 would give 0, so the step is
    // floored at 1, and zero items also give 1.
    constexpr std::int64_t kSpanSeconds = 90LL * 24 * 3600;
    source.pubDateStep =
        itemCount ? std::max<std::int64_t>(1, kSpanSeconds / static_cast<std::int64_t>(itemCount))
                  : 1;
}

}  // namespace velmo::configdb
