#pragma once

// The media cache's index: for each cached address its file ("%d.image")
// and when it was fetched, and the number of the next file. The file of
// record is "cacheDict.plist", a property list of one dictionary:
//
//   { "<address>": {"_imageName": "7.image", "_fetchDate": <date>}, ...,
//     "_imageCount": 8, "_version": 2 }
//
// Older files are upgraded when loaded: version 0 (no "_version"; each
// address maps to its file name) keeps its entries without fetch dates,
// version 1 drops every entry and deletes its file.
//
// Rewriting the whole file after every store costs time in proportion to
// the number of entries, so stores and removals are appended to a journal
// beside it ("cacheDict.journal", one line each) and the journal is folded
// into the file once it holds a quarter as many lines as the index has
// entries (and at least kMinimumJournalLines), on clear, and on load. A
// last line cut short by a crash is ignored.
//
// Not thread-safe: the media cache guards it with its lock.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

namespace velmo {

class MediaCacheIndex {
  public:
    static constexpr const char* kIndexFileName = "cacheDict.plist";
    static constexpr const char* kJournalFileName = "cacheDict.journal";
    static constexpr const char* kImageNameKey = "_imageName";
    static constexpr const char* kFetchDateKey = "_fetchDate";
    static constexpr const char* kImageCountKey = "_imageCount";
    static constexpr const char* kVersionKey = "_version";
    static constexpr std::int64_t kVersion = 2;
    static constexpr std::size_t kMinimumJournalLines = 256;

    struct Entry {
        std::string imageName;
        // Seconds since 1970; none for entries upgraded from version 0.
        std::optional<double> fetchDate;
    };

    // The directory holds the index and the resource files.
    explicit MediaCacheIndex(std::string directory);
    ~MediaCacheIndex();
    MediaCacheIndex(const MediaCacheIndex&) = delete;
    MediaCacheIndex& operator=(const MediaCacheIndex&) = delete;

    // Reads the file (a missing one is saved empty at once, an old one
    // upgraded and saved), replays the journal and folds it in.
    void load();

    const Entry* find(const std::string& address) const;
    std::size_t size() const { return entries_.size(); }
    const std::string& directory() const { return directory_; }

    // The number of the next file; taking it moves the counter on.
    std::int64_t imageCount() const { return imageCount_; }
    std::int64_t takeImageNumber() { return imageCount_++; }

    // Records an entry (replacing any) / drops one; both are journalled.
    void put(const std::string& address, Entry entry);
    bool remove(const std::string& address);
    // Drops every entry and sets the counter to 0; saves the whole file.
    void clear();

    // Writes the whole file and empties the journal.
    bool save();
    // Lines in the journal not yet folded into the file.
    std::size_t journalLines() const { return journalLines_; }

  private:
    std::string indexPath() const;
    std::string journalPath() const;
    void readIndexFile();
    void replayJournal();
    void appendToJournal(const std::string& line);
    void closeJournal();

    std::string directory_;
    std::unordered_map<std::string, Entry> entries_;
    std::int64_t imageCount_ = 0;
    int journal_ = -1;  // file descriptor, opened on the first append
    std::size_t journalLines_ = 0;
};

}  // namespace velmo
