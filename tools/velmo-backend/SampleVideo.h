#pragma once

// The sample backend's video, made in code: a short AVI of uncompressed
// 24-bit frames (colour bars that slide by a step each frame), which
// GStreamer's AVI demuxer plays without any codec. And a "video" that is
// none: an MP4 header cut short, so players fail on it.

#include <string>

namespace velmo::backend {

inline constexpr int kSampleVideoWidth = 64;
inline constexpr int kSampleVideoHeight = 48;
inline constexpr int kSampleVideoFramesPerSecond = 10;
inline constexpr int kSampleVideoFrames = 30;  // three seconds

// The whole file (the same bytes every time).
std::string sampleVideo();
std::string brokenVideo();

}  // namespace velmo::backend
