#pragma once

// One run of the desktop reader under automation for a test: a virtual X
// display (Xvfb), the sample backend on a free port and `velmo --automation`
// against it, with commands sent and their events read back.
// Skips (does not fail) where Xvfb is missing: there is no display to run on.
// These tests are built only with the desktop backend.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Value.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace velmo::testing {

// Whether a command's event says it is done.
bool isDone(const Dictionary& event);
// The class names of a state's "stack" or "presented" list.
std::vector<std::string> screenNames(const Value& list);
// The main screen at the bottom of the stack, nothing presented over it.
bool mainScreenUp(const Dictionary& state);
// The first row of the state's list that is a story (not an ad); none
// while the list shows none.
std::optional<int> firstStoryRow(const Dictionary& state);

// The program of that name on $PATH; none when there is none.
std::optional<std::string> findProgram(const std::string& name);
// Why there is no display for the desktop reader here (Xvfb is not
// installed); none when there is.
std::optional<std::string> desktopUnavailable();

// The one reason a desktop test skips: no virtual display to run on.
#define VELMO_SKIP_WITHOUT_DISPLAY()                                  \
    if (auto velmoNoDisplay = ::velmo::testing::desktopUnavailable()) \
    GTEST_SKIP() << "no display for the desktop reader: " << *velmoNoDisplay

// An Xvfb display of its own, made the process's DISPLAY while it lives.
class VirtualDisplay {
  public:
    VirtualDisplay();
    bool started() const { return started_; }

  private:
    std::unique_ptr<ChildProcess> server_;
    bool started_ = false;
};

class DesktopSession {
  public:
    // device: "phone" or "tablet"; more options for the reader may follow,
    // and the stored preferences it finds when it starts.
    // Check started() before use.
    explicit DesktopSession(const std::string& device,
                            const std::vector<std::string>& readerOptions = {},
                            const Dictionary& preferences = {});
    ~DesktopSession();
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    bool started() const { return started_; }
    const std::string& failure() const { return failure_; }
    const TempDir& directory() const { return directory_; }
    std::string dataDirectory() const { return directory_.file("data"); }
    // The sample backend's address, "http://127.0.0.1:<port>".
    std::string backendAddress() const {
        return "http://127.0.0.1:" + std::to_string(backendPort_);
    }

    // Sends one command (an "id" is added) and reads events up to its
    // "done" or "error"; answers that event (empty on time-out).
    Dictionary command(Dictionary request,
                       std::chrono::seconds timeout = std::chrono::seconds(120));
    Dictionary state();
    // Lets the reader run (real time) and asks for the state until `done`
    // holds for it; answers the last state, or none after `seconds`.
    std::optional<Dictionary> waitForState(const std::function<bool(const Dictionary&)>& done,
                                           double seconds);
    // A script's answer from the front page; none when it failed.
    std::optional<std::string> eval(const std::string& script);
    // Launches the reader and waits for the main screen with the first-use
    // screens over it taken away; false (with the transcript) when it did
    // not come.
    bool launchToMainScreen();
    // Steps back until the main screen is alone on the stack with nothing
    // presented over it (at most four steps).
    void backToMainScreen();
    // Waits for the front list to show a story; its state, or none.
    std::optional<Dictionary> waitForStories(double seconds = 30);
    // Waits for the front screen to be of the class; its state, or none.
    std::optional<Dictionary> waitForFront(const std::string& screen, double seconds = 10);

    // Every event read so far, in order.
    const std::vector<Dictionary>& events() const { return events_; }
    std::vector<Dictionary> eventsNamed(const std::string& name) const;
    // The last lines, for failure messages.
    std::string transcript(std::size_t lines = 40) const;

  private:
    bool startDisplay();
    bool startBackend();

    TempDir directory_{"velmo-desktop"};
    std::unique_ptr<VirtualDisplay> display_;
    std::unique_ptr<ChildProcess> backend_;
    std::unique_ptr<ChildProcess> reader_;
    std::vector<Dictionary> events_;
    std::vector<std::string> lines_;
    int backendPort_ = 0;
    int nextId_ = 1;
    bool started_ = false;
    std::string failure_;
};

}  // namespace velmo::testing
