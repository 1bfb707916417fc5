// The reader as a desktop installs it: `cmake --install` of this build into a
// temporary prefix lays out the reader, its bundle, the desktop entry, the
// icons and the metainfo; the desktop's own validators accept the entry and
// the metainfo; and the installed reader starts on the installed bundle.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "desktop/DesktopSession.h"
#include "platform/Json.h"

namespace velmo::testing {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A program's exit status and its output lines.
struct InstallTestRun {
    std::optional<int> status;
    std::string output;
};

InstallTestRun runToEnd(const std::string& program, const std::vector<std::string>& arguments) {
    ChildProcess child(program, arguments);
    InstallTestRun run;
    if (!child.started())
        return run;
    std::vector<std::string> lines;
    child.readToEnd(lines, 120s);
    for (const auto& line : lines)
        run.output += line + "\n";
    run.status = child.wait(30s);
    return run;
}

class DesktopInstallTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* build = std::getenv("VELMO_BUILD_DIR");
        ASSERT_NE(build, nullptr) << "ctest sets VELMO_BUILD_DIR";
        auto run = runToEnd(VELMO_CMAKE_COMMAND, {"--install", build, "--prefix", prefix()});
        ASSERT_EQ(run.status, 0) << run.output;
    }
    std::string prefix() const { return directory_.file("prefix"); }
    std::string installed(const std::string& relative) const { return prefix() + "/" + relative; }

    TempDir directory_{"velmo-install"};
};

TEST_F(DesktopInstallTest, LaysOutTheReaderItsBundleAndTheDesktopFiles) {
    const std::string id = VELMO_APP_ID;
    for (const std::string& relative : std::vector<std::string>{
             "bin/velmo", "share/velmo/Info.plist", "share/velmo/Velmo.db",
             "share/velmo/marrowcap/manifest.json", "share/velmo/menu_load1.png",
             "share/velmo/icons/velmo.png", "lib/velmo/web-extensions/libvelmo-page-extension.so",
             "share/applications/" + id + ".desktop", "share/metainfo/" + id + ".metainfo.xml",
             "share/icons/hicolor/256x256/apps/" + id + ".png",
             "share/icons/hicolor/scalable/apps/" + id + ".svg"}) {
        EXPECT_TRUE(fs::is_regular_file(installed(relative))) << relative;
    }
    auto permissions = fs::status(installed("bin/velmo")).permissions();
    EXPECT_NE(permissions & fs::perms::owner_exec, fs::perms::none);

    // The entry starts the installed program with the installed icon.
    std::ifstream entry(installed("share/applications/" + id + ".desktop"));
    std::stringstream text;
    text << entry.rdbuf();
    EXPECT_NE(text.str().find("\nExec=velmo\n"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("\nIcon=" + id + "\n"), std::string::npos) << text.str();
}

TEST_F(DesktopInstallTest, DesktopEntryAndMetainfoPassTheValidators) {
    const std::string id = VELMO_APP_ID;
    struct Validator {
        std::string program;
        std::vector<std::string> arguments;
    };
    const Validator validators[] = {
        {"desktop-file-validate", {installed("share/applications/" + id + ".desktop")}},
        {"appstreamcli",
         {"validate", "--no-net", installed("share/metainfo/" + id + ".metainfo.xml")}},
    };
    std::vector<std::string> missing;
    for (const auto& validator : validators) {
        auto program = findProgram(validator.program);
        if (!program) {
            missing.push_back(validator.program);
            continue;
        }
        auto run = runToEnd(*program, validator.arguments);
        EXPECT_EQ(run.status, 0) << validator.program << ":\n" << run.output;
    }
    if (!missing.empty())
        GTEST_SKIP() << "not installed: " << missing.front()
                     << (missing.size() > 1 ? " and more" : "");
}

TEST_F(DesktopInstallTest, InstalledReaderStartsOnTheInstalledBundle) {
    VELMO_SKIP_WITHOUT_DISPLAY();
    VirtualDisplay display;
    ASSERT_TRUE(display.started()) << "Xvfb did not start";
    setenv("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS", "1", 1);
    setenv("GTK_A11Y", "none", 1);
    setenv("NO_AT_BRIDGE", "1", 1);
    // No --bundle: the reader finds the bundle beside its own executable.
    // With another backend the reader routes the pages' requests through its
    // page extension, which it looks for beside itself as well.
    ChildProcess reader(installed("bin/velmo"),
                        {"--automation", "--offline", "--data-dir", directory_.file("data"),
                         "--backend", "http://127.0.0.1:9"});
    ASSERT_TRUE(reader.started());
    std::vector<std::string> before;
    std::optional<Dictionary> started;
    while (!started) {
        auto line = reader.readLine(60s);
        ASSERT_TRUE(line) << "no \"started\" event";
        auto parsed = json::parse(*line);
        if (parsed && parsed->dictionary() &&
            parsed->dictionary()->get("event") == Value("started"))
            started = *parsed->dictionary();
        else
            before.push_back(*line);
    }
    EXPECT_EQ(fs::weakly_canonical(started->get("bundle").stringValue()),
              fs::weakly_canonical(installed("share/velmo")));
    // Read from the installed bundle's information dictionary.
    EXPECT_EQ(started->get("bundleVersion"), Value("1.0.0"));
    for (const auto& line : before)
        EXPECT_EQ(line.find("page extension was not found"), std::string::npos) << line;
    reader.write("{\"do\":\"quit\"}\n");
    reader.closeInput();
    EXPECT_EQ(reader.wait(30s), 0);
}

}  // namespace
}  // namespace velmo::testing
