/*
 * Synthesises each sound as 16-bit mono PCM at 22050 Hz and writes it once to a WAV file under the
 * cache directory. It then plays that file through a GTK media stream. Later calls reuse the file
 * on disk. At most four streams are held, and the oldest is released first.
 */
#include "platform/gtk/GtkSounds.h"

#include <cmath>
#include <cstdint>

#include "platform/Files.h"
#include "platform/Log.h"

namespace velmo::platform {
namespace {

constexpr int kSoundRate = 22050;
constexpr std::size_t kSoundsAtOnce = 4;

// Appends the low `bytes` bytes of value, least significant first; for example, 36 with 4 bytes
// gives 24 00 00 00.
void soundPutLE(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// A click: a short tone that dies away.
void soundAddClick(std::vector<std::int16_t>& samples, std::size_t at, double frequency) {
    const int length = kSoundRate / 25;  // 40 ms
    if (samples.size() < at + static_cast<std::size_t>(length))
        samples.resize(at + static_cast<std::size_t>(length), 0);
    for (int i = 0; i < length; ++i) {
        double t = static_cast<double>(i) / kSoundRate;
        // The envelope has a time constant of about 11 ms, so by 40 ms the tone is near 3% of its
        // start.
        double envelope = std::exp(-t * 90.0);
        double value = 0.45 * envelope * std::sin(2 * M_PI * frequency * t);
        // Adding rather than assigning mixes the click into whatever is already at those samples.
        samples[at + static_cast<std::size_t>(i)] += static_cast<std::int16_t>(value * 32767);
    }
}

}  // namespace

GtkSounds::GtkSounds(std::string cacheDirectory)
    : directory_(files::join(cacheDirectory, "sounds")) {}

GtkSounds::~GtkSounds() {
    for (GtkMediaStream* stream : playing_)
        g_object_unref(stream);
}

std::string GtkSounds::waveOf(const std::string& name) {
    std::vector<std::int16_t> samples;
    if (name == "multitap") {
        // Six clicks start 57 ms apart (1256 samples per step) and rise by 90 Hz from 1400 Hz.
        for (int i = 0; i < 6; ++i)
            soundAddClick(samples, static_cast<std::size_t>(i) * kSoundRate * 57 / 1000,
                          1400.0 + 90.0 * i);
    } else {
        soundAddClick(samples, 0, 1600.0);
    }
    std::string wave = "RIFF";
    auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    // The RIFF size counts everything after its own field: 36 header bytes plus the sample bytes.
    soundPutLE(wave, 36 + dataBytes, 4);
    wave += "WAVEfmt ";
    soundPutLE(wave, 16, 4);
    soundPutLE(wave, 1, 2);  // PCM
    soundPutLE(wave, 1, 2);  // mono
    soundPutLE(wave, kSoundRate, 4);
    soundPutLE(wave, kSoundRate * 2, 4);
    soundPutLE(wave, 2, 2);
    soundPutLE(wave, 16, 2);
    wave += "data";
    soundPutLE(wave, dataBytes, 4);
    for (std::int16_t sample : samples)
        soundPutLE(wave, static_cast<std::uint16_t>(sample), 2);
    return wave;
}

void GtkSounds::output(const std::string& name) {
    std::string path = files::join(directory_, name + ".wav");
    // The file is made only on first use; if the write fails, the failure is logged and nothing
    // plays.
    if (!files::exists(path)) {
        files::createDirectories(directory_);
        if (!files::writeAtomically(path, waveOf(name))) {
            log(LogLevel::Warning, "sounds", "cannot write " + path);
            return;
        }
    }
    while (playing_.size() >= kSoundsAtOnce) {
        g_object_unref(playing_.front());
        playing_.erase(playing_.begin());
    }
    GtkMediaStream* stream = gtk_media_file_new_for_filename(path.c_str());
    gtk_media_stream_play(stream);
    playing_.push_back(stream);
}

}  // namespace velmo::platform
