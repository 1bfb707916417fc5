// The shipped colours are readable: every text colour of the lists'
// formatters (both themes, phone and tablet configurations, rows read and
// unread) and every text rule of the template package's style sheet (both
// themes) meets the WCAG AA contrast ratio against what it is drawn on:
// 4.5:1 for normal text, 3:1 for large text (24 px, or 18.66 px bold) and
// for the focus ring.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "bundle/ConfigDatabaseChecks.h"
#include "lists/ZoomListFormatter.h"
#include "platform/PropertyList.h"

namespace velmo::testing {
namespace {

// Both the settings database and the style sheet are read relative to this directory, taken from
// the build's VELMO_BUNDLE_DIR define.
const std::string kContrastBundleDir = VELMO_BUNDLE_DIR;

// Turns one 0..1 sRGB channel into linear light. Values up to 0.04045 are scaled linearly; above
// that the power curve applies, so 0.5 becomes ((0.5 + 0.055) / 1.055)^2.4 ≈ 0.214.
double contrastChannel(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double relativeLuminance(const ui::Color& c) {
    return 0.2126 * contrastChannel(c.red) + 0.7152 * contrastChannel(c.green) +
           0.0722 * contrastChannel(c.blue);
}

// The brighter luminance always goes on top, so argument order does not matter. The result runs
// from 1 for equal colours to 21 for black on white: (1 + 0.05) / (0 + 0.05).
double contrastRatio(const ui::Color& a, const ui::Color& b) {
    double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// `over` drawn at `opacity` on `under`.
ui::Color contrastBlend(const ui::Color& over, const ui::Color& under, double opacity) {
    // Mixes each stored channel value linearly before any linearisation: opacity 1 gives `over`, 0
    // gives `under`. For example, over 0.0 and under 1.0 at opacity 0.5 give 0.5. The result is
    // always opaque.
    auto mix = [opacity](double o, double u) { return u + (o - u) * opacity; };
    return {mix(over.red, under.red), mix(over.green, under.green), mix(over.blue, under.blue), 1};
}

// For example, 20 px bold needs 3.0 and 20 px regular needs 4.5. Text at 18.66 px that is not bold
// still needs 4.5.
double requiredRatio(double pixels, bool bold) {
    return pixels >= 24 || (bold && pixels >= 18.66) ? 3.0 : 4.5;
}

// Each channel is rounded to 0..255 and printed as two hex digits, so 0.5 prints as "80". Eight
// bytes hold "#RRGGBB" plus its terminator.
std::string colourText(const ui::Color& c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", int(std::lround(c.red * 255)),
                  int(std::lround(c.green * 255)), int(std::lround(c.blue * 255)));
    return text;
}

// ---- The lists ----

TEST(ShippedContrastTest, ListTextMeetsAAInEveryFormatterReadOrNot) {
    // The shipped database is opened read-only. The test stops here if it cannot be opened.
    const ReadOnlyDatabase db(kContrastBundleDir + "/Velmo.db");
    ASSERT_TRUE(db.isOpen());
    int checked = 0;
    // Each row's blob is a property list. Under ZoomList/ZoomListFormatters it maps every
    // formatter name to that formatter's settings dictionary.
    for (const std::string row : {"settings", "settings_ipad"}) {
        auto bytes = db.blob(row);
        ASSERT_TRUE(bytes) << row;
        auto settings = plist::parse(std::string_view(*bytes));
        ASSERT_TRUE(settings) << row;
        const Dictionary* formatters = (*settings)["ZoomList"]["ZoomListFormatters"].dictionary();
        ASSERT_TRUE(formatters && !formatters->empty()) << row;
        for (const auto& [name, value] : *formatters) {
            const Value& f = value;
            // Gives none when the key is missing or is not a string. Otherwise the text goes
            // through the formatter's own colour parser.
            auto colour = [&f](const std::string& key) -> std::optional<ui::Color> {
                const std::string* text = f[key].string();
                if (!text)
                    return std::nullopt;
                return ZoomListFormatter::uiColorForString(*text);
            };
            // Every formatter must name a list background. The row background falls back to it
            // when the formatter gives none.
            auto listBackground = colour("BackgroundColor");
            ASSERT_TRUE(listBackground) << row << " " << name;
            ui::Color rowBackground =
                colour("TableViewCellBackgroundColor").value_or(*listBackground);
            // Without a numeric read opacity, a read row is treated as fully opaque, and the
            // second pass repeats the first.
            double readOpacity = f["TableViewCellReadOpacityAmount"].isNumber()
                                     ? f["TableViewCellReadOpacityAmount"].doubleValue()
                                     : 1.0;
            // Only lines whose Visible flag is true and that have a text colour are checked. A
            // line lacking either is skipped, not failed.
            for (int line = 1; line <= 3; ++line) {
                const std::string prefix = "TableViewCellLine" + std::to_string(line);
                auto text = colour(prefix + "TextColor");
                if (!f[prefix + "Visible"].boolValue() || !text)
                    continue;
                // Without a font size, 12 px is assumed, which always needs 4.5:1.
                double size =
                    f[prefix + "FontSize"].isNumber() ? f[prefix + "FontSize"].doubleValue() : 12;
                const std::string* font = f[prefix + "FontName"].string();
                // Boldness is read from the font name alone, by a case-sensitive search for
                // "Bold".
                bool bold = font && font->find("Bold") != std::string::npos;
                double required = requiredRatio(size, bold);
                // A read row is drawn whole at the read opacity over the list.
                for (double opacity : {1.0, readOpacity}) {
                    // Text and row background are both laid over the list background at the same
                    // opacity. At 0.5, black text on an all-white list becomes grey of luminance
                    // about 0.214 while the background stays white, and the ratio falls from 21 to
                    // about 1.05 / 0.264 ≈ 3.98, below 4.5.
                    ui::Color shownText = contrastBlend(*text, *listBackground, opacity);
                    ui::Color shownBackground =
                        contrastBlend(rowBackground, *listBackground, opacity);
                    double ratio = contrastRatio(shownText, shownBackground);
                    EXPECT_GE(ratio, required)
                        << row << " " << name << " line " << line << " at opacity " << opacity
                        << ": " << colourText(shownText) << " on " << colourText(shownBackground);
                    ++checked;
                }
            }
        }
    }
    // Keeps the test from passing when no formatter line was checked at all.
    EXPECT_GT(checked, 0);
}

// ---- The template package's style sheet ----

struct ContrastCssRule {
    std::string selector;
    // Property name to value text. A property repeated within one rule keeps its last value.
    std::map<std::string, std::string> declarations;
};

// Text made only of white space trims to the empty string.
std::string contrastTrim(const std::string& text) {
    auto from = text.find_first_not_of(" \t\r\n");
    auto to = text.find_last_not_of(" \t\r\n");
    return from == std::string::npos ? "" : text.substr(from, to - from + 1);
}

// The rules of a style sheet, at any depth (those inside @media included,
// their selector prefixed with the media query).
std::vector<ContrastCssRule> contrastCssRules(std::string css) {
    css = std::regex_replace(css, std::regex(R"(/\*[\s\S]*?\*/)"), "");
    std::vector<ContrastCssRule> rules;
    // A stack of combined selectors, one per open block. Inside "@media X { a { … } }" the inner
    // entry is "@media X a".
    std::vector<std::string> open;
    std::string buffer;
    for (char c : css) {
        // Everything since the previous brace is this block's selector.
        if (c == '{') {
            std::string selector = contrastTrim(buffer);
            open.push_back(open.empty() ? selector : open.back() + " " + selector);
            buffer.clear();
        } else if (c == '}') {
            // At a close brace the buffer holds the innermost block's declarations. A block with
            // none, such as an @media wrapper whose inner rule has already been taken, is dropped.
            ContrastCssRule rule{open.empty() ? "" : open.back(), {}};
            std::stringstream declarations(buffer);
            std::string declaration;
            // Pieces without a colon, such as the white space after the last semicolon, are
            // ignored.
            while (std::getline(declarations, declaration, ';')) {
                auto colon = declaration.find(':');
                if (colon != std::string::npos)
                    rule.declarations[contrastTrim(declaration.substr(0, colon))] =
                        contrastTrim(declaration.substr(colon + 1));
            }
            if (!rule.declarations.empty())
                rules.push_back(std::move(rule));
            // A stray close brace finds the stack empty and is not popped.
            if (!open.empty())
                open.pop_back();
            buffer.clear();
        } else {
            buffer += c;
        }
    }
    return rules;
}

using ContrastTheme = std::map<std::string, std::string>;

// The custom properties the rule sets ("--paper" -> "#ffffff").
ContrastTheme contrastVariables(const ContrastCssRule& rule) {
    // Only custom properties, those beginning "--", form a theme. Ordinary declarations of the
    // same rule are left out.
    ContrastTheme out;
    for (const auto& [name, value] : rule.declarations) {
        if (name.starts_with("--"))
            out[name] = value;
    }
    return out;
}

// A colour value: "#rrggbb" or "var(--name)"; none for anything else.
std::optional<ui::Color> contrastCssColour(const std::string& value, const ContrastTheme& theme) {
    std::smatch match;
    static const std::regex variable(R"(var\((--[a-z-]+)\))");
    // The first var() anywhere in the value decides, so "1px solid var(--rule)" yields --rule's
    // colour. A variable's value is resolved again through the theme: with "--ink" set to
    // "var(--paper)" and "--paper" set to "#ffffff", "var(--ink)" gives white. Only lowercase
    // letters and hyphens are accepted in a variable name.
    if (std::regex_search(value, match, variable)) {
        auto found = theme.find(match[1].str());
        return found == theme.end() ? std::nullopt : contrastCssColour(found->second, theme);
    }
    // Only a six-digit hex colour is read, the first one found. Three-digit forms, rgb() and
    // keywords give none.
    static const std::regex hex(R"(#[0-9a-fA-F]{6}\b)");
    if (std::regex_search(value, match, hex))
        return ZoomListFormatter::uiColorForString(match[0].str());
    return std::nullopt;
}

class ShippedStyleSheetTest : public ::testing::Test {
  protected:
    // The three theme rules are recognised by their exact combined selector text; if several
    // match, the last one read wins. A fatal failure in SetUp keeps the test body from running.
    void SetUp() override {
        std::ifstream file(kContrastBundleDir + "/marrowcap/css/story.css");
        ASSERT_TRUE(file) << "no story.css in the bundle";
        std::stringstream text;
        text << file.rdbuf();
        rules_ = contrastCssRules(text.str());
        for (const auto& rule : rules_) {
            if (rule.selector == ":root")
                light_ = contrastVariables(rule);
            else if (rule.selector == R"(:root[data-theme="dark"])")
                dark_ = contrastVariables(rule);
            else if (rule.selector.starts_with("@media (prefers-color-scheme: dark)"))
                systemDark_ = contrastVariables(rule);
        }
        ASSERT_FALSE(light_.empty());
        ASSERT_FALSE(dark_.empty());
    }

    std::vector<ContrastCssRule> rules_;
    ContrastTheme light_, dark_, systemDark_;
};

TEST_F(ShippedStyleSheetTest, TheSystemsDarkThemeIsThePagesDarkTheme) {
    // The value texts are compared, not the colours they resolve to. An empty system-dark theme
    // therefore fails against the non-empty dark one.
    EXPECT_EQ(systemDark_, dark_);
}

TEST_F(ShippedStyleSheetTest, EveryTextRuleMeetsAAInBothThemes) {
    int checked = 0;
    for (const auto& [themeName, theme] :
         std::vector<std::pair<std::string, ContrastTheme>>{{"light", light_}, {"dark", dark_}}) {
        // Every theme must give a page colour, since it is the fallback background of each rule.
        auto paper = contrastCssColour("var(--paper)", theme);
        ASSERT_TRUE(paper) << themeName;
        for (const auto& rule : rules_) {
            auto color = rule.declarations.find("color");
            // Any selector starting with ":root" is skipped, not only the theme rules themselves.
            if (color == rule.declarations.end() || rule.selector.starts_with(":root"))
                continue;
            auto text = contrastCssColour(color->second, theme);
            if (!text)
                continue;  // inherit, currentColor: checked where it is set
            // Text sits on the rule's own background, else on the page.
            std::optional<ui::Color> background;
            // When both keys are present, background-color decides. It decides even when its value
            // yields no colour, which then falls back to the page.
            for (const char* key : {"background", "background-color"}) {
                auto found = rule.declarations.find(key);
                if (found != rule.declarations.end())
                    background = contrastCssColour(found->second, theme);
            }
            // Only rem sizes are read, at 16 px per rem: "1.5rem" becomes 24 px and needs 3:1.
            // Sizes in other units are treated as 16 px.
            double pixels = 16;
            auto size = rule.declarations.find("font-size");
            if (size != rule.declarations.end() && size->second.ends_with("rem"))
                pixels = std::stod(size->second) * 16;
            auto weight = rule.declarations.find("font-weight");
            // Only numeric weights of 700 and up count as bold.
            bool bold = weight != rule.declarations.end() && std::stoi(weight->second) >= 700;
            ui::Color under = background.value_or(*paper);
            EXPECT_GE(contrastRatio(*text, under), requiredRatio(pixels, bold))
                << themeName << " " << rule.selector << ": " << colourText(*text) << " on "
                << colourText(under);
            ++checked;
        }
        // The focus ring is not text: 3:1 against the page and the tools.
        auto focus = contrastCssColour("var(--focus)", theme);
        ASSERT_TRUE(focus) << themeName;
        // Both the page and the tool colour must resolve in each theme.
        for (const char* under : {"var(--paper)", "var(--tool)"}) {
            auto colour = contrastCssColour(under, theme);
            ASSERT_TRUE(colour) << under;
            EXPECT_GE(contrastRatio(*focus, *colour), 3.0) << themeName << " focus on " << under;
        }
    }
    // The count runs across both themes together.
    EXPECT_GT(checked, 10);
}

// The ratio itself, on pairs whose figures are known.
TEST(ShippedContrastTest, RatioOfKnownPairs) {
    struct Case {
        const char* a;
        const char* b;
        double ratio;
    };
    // #767676 and #777777 sit just above and just below 4.5:1, so these cases pin the normal-text
    // threshold. They also check the ratio in both argument orders. The tolerance is 0.01.
    for (const auto& c : std::vector<Case>{{"#000000", "#FFFFFF", 21.0},
                                           {"#FFFFFF", "#FFFFFF", 1.0},
                                           {"#767676", "#FFFFFF", 4.54},
                                           {"#FFFFFF", "#777777", 4.48}}) {
        EXPECT_NEAR(contrastRatio(ZoomListFormatter::uiColorForString(c.a),
                                  ZoomListFormatter::uiColorForString(c.b)),
                    c.ratio, 0.01)
            << c.a << " on " << c.b;
    }
}

}  // namespace
}  // namespace velmo::testing
