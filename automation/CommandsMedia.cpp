// Videos and the photo slideshow: starting a video as a list or a page
// would, what the front player reports (headless players play nothing, so
// the script says where they are), and the reader's swipes and taps on the
// slideshow on screen.

#include <cmath>

#include "CommandTable.h"
#include "Runner.h"
#include "media/QXBVideoHelper.h"
#include "platform/ui/MoviePlayerViewController.h"
#include "platform/ui/SlideshowContent.h"

namespace velmo::runner {
namespace {

// Null when nothing is on screen or the front screen is not a movie player, since dynamic_cast of
// a null pointer also gives null.
ui::MoviePlayerViewController* frontPlayer(Runner& runner) {
    auto screen = runner.screens().frontScreen();
    return dynamic_cast<ui::MoviePlayerViewController*>(screen.get());
}

// The reply shape used by the movie command: the player's content URL, its playback state by name,
// the current playback time and whether it has finished.
Dictionary playerFields(ui::MoviePlayerViewController& screen) {
    auto& player = screen.moviePlayer();
    return {{"url", Value(player.contentURL())},
            {"state", Value(platform::moviePlaybackStateName(player.playbackState()))},
            {"time", Value(player.currentPlaybackTime())},
            {"finished", Value(player.hasFinished())}};
}

CommandResult playVideo(Runner& runner, const Dictionary& request) {
    const std::string* url = request.get("url").string();
    if (!url)
        return CommandResult::fail("\"url\" must be the address of a video");
    // started is whatever the helper returns. The idle run after it lets any screens it opens
    // appear before the reply is built.
    bool started = QXBVideoHelper::playVideoWithUrl(*url);
    runner.runUntilIdle();
    return CommandResult::done({{"started", Value(started)}});
}

// Keys are applied in the order time, state, finish. A rejected later key returns a failure after
// the earlier ones have already been reported to the player.
CommandResult movie(Runner& runner, const Dictionary& request) {
    auto* screen = frontPlayer(runner);
    if (!screen)
        return CommandResult::fail("no video player on the screen");
    auto& player = screen->moviePlayer();
    const Value& time = request.get("time");
    if (!time.isNull()) {
        // A null time means leave it alone. Otherwise it must be a finite number of at least zero,
        // so -1, NaN or text are refused.
        if (!time.isNumber() || !std::isfinite(time.doubleValue()) || time.doubleValue() < 0)
            return CommandResult::fail("\"time\" must be a number of seconds");
        player.reportPlaybackTime(time.doubleValue());
    }
    if (const std::string* state = request.get("state").string()) {
        if (*state == "playing")
            player.reportPlaybackState(platform::MoviePlaybackState::Playing);
        else if (*state == "paused")
            player.reportPlaybackState(platform::MoviePlaybackState::Paused);
        else if (*state == "stopped")
            player.reportPlaybackState(platform::MoviePlaybackState::Stopped);
        else
            return CommandResult::fail("\"state\" must be playing, paused or stopped");
    }
    // The fields are read after time and state are reported but before any finish report, so they
    // show the new time and state.
    Dictionary fields = playerFields(*screen);
    if (const std::string* finish = request.get("finish").string()) {
        if (*finish == "ended")
            player.reportFinished(platform::MovieFinishReason::PlaybackEnded);
        else if (*finish == "error")
            player.reportFinished(platform::MovieFinishReason::PlaybackError);
        else if (*finish == "exited")
            player.reportFinished(platform::MovieFinishReason::UserExited);
        else
            return CommandResult::fail("\"finish\" must be ended, error or exited");
        // Set by hand because the fields were read before reportFinished ran.
        fields.set("finished", Value(true));
    }
    runner.runUntilIdle();
    return CommandResult::done(std::move(fields));
}

// The swipe runs before the tap when both are given. The reply is read only after the idle run, so
// it shows their outcome.
CommandResult slideshow(Runner& runner, const Dictionary& request) {
    auto screen = runner.screens().frontScreen();
    auto* pictures = dynamic_cast<ui::SlideshowContent*>(screen.get());
    if (!pictures)
        return CommandResult::fail("no slideshow on the screen");
    const Value& swipe = request.get("swipe");
    if (!swipe.isNull()) {
        // Only 1 and -1 pass, so each command asks for one step in one direction.
        if (!swipe.isInteger() || (swipe.intValue() != 1 && swipe.intValue() != -1))
            return CommandResult::fail("\"swipe\" must be 1 (next) or -1 (previous)");
        pictures->swipeToPage(static_cast<int>(swipe.intValue()));
    }
    if (const std::string* tap = request.get("tap").string()) {
        if (*tap == "single")
            pictures->tapPictures();
        else if (*tap == "double")
            pictures->doubleTapPictures();
        else
            return CommandResult::fail("\"tap\" must be single or double");
    }
    runner.runUntilIdle();
    ui::SlideshowState state = pictures->slideshowState();
    Array pages;
    // One entry per page the slideshow state holds. picture is true when the page has a picture,
    // and error is null unless the page carries error text.
    for (const auto& page : state.pages) {
        pages.emplace_back(
            Dictionary{{"page", Value(page.page)},
                       {"picture", Value(static_cast<bool>(page.picture))},
                       {"loading", Value(page.loading)},
                       {"error", page.errorText ? Value(*page.errorText) : Value()}});
    }
    return CommandResult::done({{"page", Value(state.currentPage)},
                                {"pages", Value(state.pageCount)},
                                {"shown", Value(std::move(pages))},
                                {"infoPanel", Value(state.infoPanelShown)},
                                {"fullScreen", Value(state.fullScreen)}});
}

}  // namespace

// Registers the three media handlers under the command names scripts send.
void addMediaCommands(CommandTable& table) {
    table.add("play-video", playVideo);
    table.add("movie", movie);
    table.add("slideshow", slideshow);
}

}  // namespace velmo::runner
