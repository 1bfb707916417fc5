#pragma once

// How many ads of each zone each section has shown since the counts were
// last reset (at a foreground refresh with the network). Shared by every
// page, so a zone with a limit of 1 shows once per section until then.

#include <map>
#include <mutex>
#include <string>

namespace velmo {

class AdCounter {
  public:
    static AdCounter& instance();

    // A count not yet seen reads as 0 (and is created as 0).
    int adCountForZone(const std::string& zone, const std::string& section);
    // Answer the new count; a count never goes below 0.
    int incrementAdCountForZone(const std::string& zone, const std::string& section);
    int decrementAdCountForZone(const std::string& zone, const std::string& section);
    // Sets the count to 0 and answers the old one.
    int resetAdCountForZone(const std::string& zone, const std::string& section);
    // Clears every section of the zone.
    void resetAdCountForZone(const std::string& zone);
    // Clears everything (also what tests call between runs).
    void reset();

  private:
    AdCounter() = default;
    int& countLocked(const std::string& zone, const std::string& section);

    std::mutex lock_;
    std::map<std::string, std::map<std::string, int>> counts_;
};

}  // namespace velmo
