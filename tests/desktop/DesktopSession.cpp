/*
 * Runs the desktop reader for one test: a private Xvfb display, the sample backend on a free port
 * and the `velmo` program in automation mode, talking newline-separated JSON over the child's
 * input and output. The constructor starts them in that order and stops at the first failure,
 * leaving started() false and failure() set. command() writes a request tagged with a fresh id and
 * reads lines until the "done" or "error" event for that id, keeping every line for transcript()
 * and every JSON object for events(); state(), waitForState(), eval() and the screen helpers are
 * all built on it. The destructor asks the reader to quit before tearing down the backend and
 * display.
 */
#include "desktop/DesktopSession.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

#include "platform/Json.h"
#include "platform/PropertyList.h"

namespace velmo::testing {
namespace {

using namespace std::chrono_literals;

// VELMO_BIN_DIR comes from the build and names the folder holding the built programs.
std::string built(const std::string& name) {
    return std::string(VELMO_BIN_DIR) + "/" + name;
}

}  // namespace

// Splits $PATH at ':' and falls back to "/usr/bin:/bin" when it is unset; empty entries are
// skipped, so "/a::/b" tries "/a" then "/b", and a trailing ':' ends the loop through the npos
// break.
std::optional<std::string> findProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        auto end = dirs.find(':', start);
        std::string dir =
            dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string candidate = dir + "/" + name;
        if (!dir.empty() && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return std::nullopt;
}

bool isDone(const Dictionary& event) {
    return event.get("event") == Value("done");
}

// Items that are not strings become empty names, so positions in the result match positions in the
// list.
std::vector<std::string> screenNames(const Value& list) {
    std::vector<std::string> out;
    if (const Array* array = list.array()) {
        for (const auto& item : *array)
            out.push_back(item.string() ? *item.string() : "");
    }
    return out;
}

std::optional<int> firstStoryRow(const Dictionary& state) {
    const Array* rows = state.get("rows").array();
    if (!rows)
        return std::nullopt;
    for (std::size_t i = 0; i < rows->size(); ++i) {
        const Dictionary* info = (*rows)[i].dictionary();
        // A row counts as a story only when it has a string digest and is not marked as an ad.
        if (info && info->get("digest").string() && !info->get("ad").boolValue())
            return static_cast<int>(i);
    }
    return std::nullopt;
}

bool mainScreenUp(const Dictionary& state) {
    auto stack = screenNames(state.get("stack"));
    return !stack.empty() && stack.front() == "VelmoViewController" &&
           screenNames(state.get("presented")).empty();
}

std::optional<std::string> desktopUnavailable() {
    // Only the presence of the Xvfb program on $PATH is checked here; whether it actually starts
    // is found out later by VirtualDisplay.
    if (!findProgram("Xvfb"))
        return "Xvfb is not installed";
    return std::nullopt;
}

DesktopSession::DesktopSession(const std::string& device,
                               const std::vector<std::string>& readerOptions,
                               const Dictionary& preferences) {
    // Both starters record their own failure text; returning early leaves started_ false, so
    // command() does nothing afterwards.
    if (!startDisplay() || !startBackend())
        return;
    if (!preferences.empty()) {
        const std::string folder = dataDirectory() + "/Library/Preferences";
        std::filesystem::create_directories(folder);
        // The preferences are written as an XML property list before the reader starts, so it
        // finds them at its first read.
        std::ofstream(folder + "/preferences.plist") << plist::toXml(Value(preferences));
    }
    // The sandbox of WebKit's web process cannot start as root in a
    // container; tests run without it (a person's run keeps it).
    setenv("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS", "1", 1);
    setenv("GTK_A11Y", "none", 1);
    setenv("NO_AT_BRIDGE", "1", 1);
    std::vector<std::string> arguments{"--automation", "--data-dir", dataDirectory(), "--device",
                                       device,         "--backend",  backendAddress()};
    arguments.insert(arguments.end(), readerOptions.begin(), readerOptions.end());
    reader_ = std::make_unique<ChildProcess>(built("velmo"), arguments);
    if (!reader_->started()) {
        failure_ = "velmo did not start";
        return;
    }
    // The reader's first line must be a JSON object whose event is "started", within 60 seconds;
    // it is recorded so the transcript begins with it.
    auto first = reader_->readLine(60s);
    auto parsed = first ? json::parse(*first) : std::nullopt;
    if (!parsed || !parsed->dictionary() ||
        parsed->dictionary()->get("event") != Value("started")) {
        failure_ = "velmo did not report \"started\": " + first.value_or("(nothing)");
        return;
    }
    events_.push_back(*parsed->dictionary());
    lines_.push_back(*first);
    started_ = true;
}

DesktopSession::~DesktopSession() {
    if (reader_ && reader_->started()) {
        // Asks the reader to quit and closes its input; it gets 30 seconds to exit before being
        // terminated.
        reader_->write("{\"do\":\"quit\"}\n");
        reader_->closeInput();
        if (!reader_->wait(30s))
            reader_->terminate();
    }
    // The resets run in this order so the reader is gone before the backend it talks to and the
    // display it draws on.
    reader_.reset();
    backend_.reset();
    display_.reset();
}

bool DesktopSession::startDisplay() {
    display_ = std::make_unique<VirtualDisplay>();
    // The display is made the process's DISPLAY, which the reader started later inherits.
    if (!display_->started())
        failure_ = "Xvfb did not start";
    return display_->started();
}

VirtualDisplay::VirtualDisplay() {
    auto xvfb = findProgram("Xvfb");
    if (!xvfb)
        return;
    // Xvfb names a free display number on the descriptor it is given.
    server_ = std::make_unique<ChildProcess>(
        *xvfb, std::vector<std::string>{"-displayfd", "1", "-screen", "0", "1280x1100x24",
                                        "-nolisten", "tcp"});
    auto number = server_->started() ? server_->readLine(30s) : std::nullopt;
    if (!number || number->empty())
        return;
    // An empty or missing line leaves started_ false; otherwise DISPLAY becomes ":<number>" for
    // this process and its children.
    setenv("DISPLAY", (":" + *number).c_str(), 1);
    started_ = true;
}

bool DesktopSession::startBackend() {
    backend_ = std::make_unique<ChildProcess>(built("velmo-backend"),
                                              std::vector<std::string>{"--port", "0"});
    auto line = backend_->started() ? backend_->readLine(30s) : std::nullopt;
    std::smatch match;
    static const std::regex listening("http://127\\.0\\.0\\.1:([0-9]+)");
    if (!line || !std::regex_search(*line, match, listening)) {
        failure_ = "the sample backend did not start: " + line.value_or("(nothing)");
        return false;
    }
    backendPort_ = std::stoi(match[1].str());
    return true;
}

// Answers an empty dictionary when the session never started, when the reader's output ends or
// when the time-out passes; lines that are not JSON objects are kept in the transcript only, and
// events carrying other ids are recorded but do not end the wait.
Dictionary DesktopSession::command(Dictionary request, std::chrono::seconds timeout) {
    if (!started_)
        return {};
    int id = nextId_++;
    request.set("id", id);
    reader_->write(json::write(Value(request)) + "\n");
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        // The time left is recomputed for each line, so the whole command never waits longer than
        // its time-out.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        auto line = reader_->readLine(left);
        if (!line)
            break;
        lines_.push_back(*line);
        auto parsed = json::parse(*line);
        if (!parsed || !parsed->dictionary())
            continue;
        const Dictionary& event = *parsed->dictionary();
        events_.push_back(event);
        const Value& name = event.get("event");
        if ((name == Value("done") || name == Value("error")) && event.get("id") == Value(id))
            return event;
    }
    return {};
}

// The "state" event arrives before the command's "done" and is recorded on the way; the newest
// state event recorded is answered, and an empty dictionary if there has never been one.
Dictionary DesktopSession::state() {
    command({{"do", "state"}});
    for (auto it = events_.rbegin(); it != events_.rend(); ++it) {
        if (it->get("event") == Value("state"))
            return *it;
    }
    return {};
}

// The limit is measured in real time; each round asks for the state, tests it and, if it does not
// hold, lets the reader run a quarter second before asking again.
std::optional<Dictionary> DesktopSession::waitForState(
    const std::function<bool(const Dictionary&)>& done, double seconds) {
    auto start = std::chrono::steady_clock::now();
    while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() <
           seconds) {
        Dictionary now = state();
        if (done(now))
            return now;
        command({{"do", "advance"}, {"seconds", 0.25}});
    }
    return std::nullopt;
}

// None when the command did not finish as "done", including an "error" or a time-out, or when its
// result is not a string.
std::optional<std::string> DesktopSession::eval(const std::string& script) {
    Dictionary answer = command({{"do", "eval"}, {"script", script}});
    if (answer.get("event") != Value("done"))
        return std::nullopt;
    const std::string* result = answer.get("result").string();
    return result ? std::optional<std::string>(*result) : std::nullopt;
}

std::vector<Dictionary> DesktopSession::eventsNamed(const std::string& name) const {
    std::vector<Dictionary> out;
    for (const auto& event : events_) {
        if (event.get("event") == Value(name))
            out.push_back(event);
    }
    return out;
}

bool DesktopSession::launchToMainScreen() {
    // Fails when the launch command is not done or the main screen is not up within 90 seconds.
    if (!isDone(command({{"do", "launch"}})) || !waitForState(mainScreenUp, 90))
        return false;
    // A first start lays the help and the menu over the list.
    backToMainScreen();
    return true;
}

// Checks the state before each "back" and returns as soon as at most one screen is stacked and
// nothing is presented; after four backs it returns without checking again.
void DesktopSession::backToMainScreen() {
    for (int i = 0; i < 4; ++i) {
        Dictionary now = state();
        if (screenNames(now.get("stack")).size() <= 1 && screenNames(now.get("presented")).empty())
            return;
        command({{"do", "back"}});
    }
}

std::optional<Dictionary> DesktopSession::waitForStories(double seconds) {
    return waitForState([](const Dictionary& now) { return firstStoryRow(now).has_value(); },
                        seconds);
}

std::optional<Dictionary> DesktopSession::waitForFront(const std::string& screen, double seconds) {
    return waitForState([&](const Dictionary& now) { return now.get("front") == Value(screen); },
                        seconds);
}

std::string DesktopSession::transcript(std::size_t count) const {
    std::string text;
    std::size_t from = lines_.size() > count ? lines_.size() - count : 0;
    for (std::size_t i = from; i < lines_.size(); ++i)
        text += lines_[i] + "\n";
    return text;
}

}  // namespace velmo::testing
