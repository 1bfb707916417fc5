/*
 * Keeps the map from address to file name and fetch date, stored on disk as a dictionary file plus
 * an append-only journal of tab-separated lines. load reads the dictionary, upgrading or dropping
 * older versions, replays the journal over it and, when the journal had lines, saves a fresh
 * dictionary. put and remove change the map and append one line. They fall back to a full save
 * when a value cannot be written as a line or the journal cannot be written. save writes the whole
 * dictionary and deletes the journal, so the journal holds only the changes since the last save.
 */
#include "Classes/Database/MediaCacheIndex.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <string_view>
#include <vector>

#include "platform/Files.h"
#include "platform/Value.h"
#include "qxkernel/Utility/QXFormat.h"
#include "qxkernel/Utility/QXLogger.h"
#include "qxkernel/Utility/QXUtility.h"

namespace velmo {

namespace files = platform::files;

namespace {

// Journal lines: "+\t<next file number>\t<fetch date or ->\t<file>\t<address>"
// for a store, "-\t<address>" for a removal. Stored addresses are
// normalised, so they hold no tab or line break.
constexpr char kStore = '+';
constexpr char kRemoval = '-';
constexpr char kField = '\t';

template <typename Number>
std::string numberText(Number value) {
    // 64 characters is more than the shortest to_chars form of any integer or double needs.
    char digits[64];
    auto result = std::to_chars(digits, digits + sizeof digits, value);
    return std::string(digits, result.ptr);
}

// Splits on every tab and keeps empty fields: "-\tx" gives {"-", "x"}, and "a\t\tb" gives three
// fields.
std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> out;
    for (std::size_t start = 0;;) {
        std::size_t end = line.find(kField, start);
        out.push_back(line.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos)
            return out;
        start = end + 1;
    }
}

template <typename Number>
std::optional<Number> parseNumber(std::string_view text) {
    Number value{};
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be the number: "12x" and "" both answer none.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size())
        return std::nullopt;
    return value;
}

// A tab or line break would break the line format, so such values go through a full save instead.
bool journalSafe(std::string_view text) {
    return text.find_first_of("\t\n") == std::string_view::npos;
}

}  // namespace

MediaCacheIndex::MediaCacheIndex(std::string directory) : directory_(std::move(directory)) {}

MediaCacheIndex::~MediaCacheIndex() {
    closeJournal();
}

std::string MediaCacheIndex::indexPath() const {
    return files::join(directory_, kIndexFileName);
}

std::string MediaCacheIndex::journalPath() const {
    return files::join(directory_, kJournalFileName);
}

const MediaCacheIndex::Entry* MediaCacheIndex::find(const std::string& address) const {
    auto found = entries_.find(address);
    return found == entries_.end() ? nullptr : &found->second;
}

void MediaCacheIndex::load() {
    // Every piece of state is reset first, so load can be called again to read the disk afresh.
    closeJournal();
    entries_.clear();
    imageCount_ = 0;
    files::createDirectories(directory_);
    readIndexFile();
    replayJournal();
    // Folding the replayed journal into the index file keeps the journal from growing across
    // launches.
    if (journalLines_ > 0)
        save();
}

void MediaCacheIndex::readIndexFile() {
    std::optional<Value> stored = QXUtility::loadObjectFromPath(indexPath());
    const Dictionary* index = stored ? stored->dictionary() : nullptr;
    // A file that is not a dictionary is moved aside first; either way a new empty index is saved.
    if (!index) {
        if (stored)
            files::moveAside(indexPath(), "the index is not a dictionary");
        save();
        return;
    }
    const std::int64_t version = index->get(kVersionKey).intValue();
    if (version == 1) {
        // Version 1 entries cannot be trusted: their files go with them.
        for (const auto& [address, entry] : *index) {
            if (const Dictionary* fields = entry.dictionary()) {
                const std::string name = (*fields)[kImageNameKey].stringOr("");
                if (files::isSinglePathComponent(name))
                    files::remove(files::join(directory_, name));
            }
        }
        QX_LOG_INFO("Media cache index of version 1 upgraded: its entries were dropped");
        save();
        return;
    }
    // A negative stored count becomes 0.
    imageCount_ = std::max<std::int64_t>(0, index->get(kImageCountKey).intValue());
    for (const auto& [address, value] : *index) {
        // Skips the two bookkeeping keys that share the dictionary with the addresses.
        if (address.starts_with('_') && (address == kImageCountKey || address == kVersionKey))
            continue;
        Entry entry;
        // From the current version on, each entry is a dictionary holding a name and an optional
        // date; an entry that is not a dictionary is skipped.
        if (version >= kVersion) {
            const Dictionary* fields = value.dictionary();
            if (!fields)
                continue;
            entry.imageName = (*fields)[kImageNameKey].stringOr("");
            if (auto date = (*fields)[kFetchDateKey].date())
                entry.fetchDate = date->secondsSince1970;
        } else {
            // Version 0: the entry is the file name itself.
            entry.imageName = value.stringOr("");
        }
        // The name becomes a path: only a plain file of this directory.
        if (files::isSinglePathComponent(entry.imageName))
            entries_[address] = std::move(entry);
    }
    // An index of an older version is rewritten at the current version once it has been read.
    if (version < kVersion) {
        QX_LOG_INFO(format("Media cache index of version %d upgraded", version));
        save();
    }
}

// Each complete line counts, even one that is ignored, so load still saves and removes a journal
// whose lines are all malformed.
void MediaCacheIndex::replayJournal() {
    journalLines_ = 0;
    std::optional<std::string> journal = files::read(journalPath());
    if (!journal)
        return;
    std::string_view rest(*journal);
    while (!rest.empty()) {
        std::size_t end = rest.find('\n');
        if (end == std::string_view::npos)
            break;  // the last line was cut short: it never happened
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end + 1);
        ++journalLines_;
        std::vector<std::string_view> parts = fields(line);
        // A removal needs exactly two fields. A store needs five fields, a numeric count and a
        // plain file name; anything else is skipped. A date of "-" does not parse, so the entry
        // gets no date.
        if (parts.size() == 2 && parts[0].size() == 1 && parts[0][0] == kRemoval) {
            entries_.erase(std::string(parts[1]));
        } else if (parts.size() == 5 && parts[0].size() == 1 && parts[0][0] == kStore) {
            auto count = parseNumber<std::int64_t>(parts[1]);
            if (!count || !files::isSinglePathComponent(parts[3]))
                continue;
            Entry entry{std::string(parts[3]), parseNumber<double>(parts[2])};
            entries_[std::string(parts[4])] = std::move(entry);
            // Each store line sets the counter, so the last one replayed leaves the latest next
            // file number.
            imageCount_ = std::max<std::int64_t>(0, *count);
        }
    }
}

void MediaCacheIndex::put(const std::string& address, Entry entry) {
    std::string line;
    if (journalSafe(address) && journalSafe(entry.imageName)) {
        line.reserve(address.size() + entry.imageName.size() + 48);
        line += kStore;
        line += kField;
        // Records the counter along with the entry, so a replay restores both.
        line += numberText(imageCount_);
        line += kField;
        // "-" stands for no date, and parseNumber reads it back as none.
        line += entry.fetchDate ? numberText(*entry.fetchDate) : std::string("-");
        line += kField;
        line += entry.imageName;
        line += kField;
        line += address;
        line += '\n';
    }
    // The map changes before the disk write, so the entry is held in memory even if the write then
    // fails.
    entries_[address] = std::move(entry);
    if (line.empty())
        save();
    else
        appendToJournal(line);
}

bool MediaCacheIndex::remove(const std::string& address) {
    // Removing an address that is not there writes nothing and answers false.
    if (entries_.erase(address) == 0)
        return false;
    if (journalSafe(address))
        appendToJournal(std::string(1, kRemoval) + kField + address + '\n');
    else
        save();
    return true;
}

void MediaCacheIndex::clear() {
    entries_.clear();
    imageCount_ = 0;
    save();
}

void MediaCacheIndex::appendToJournal(const std::string& line) {
    // The journal is opened on the first append and stays open until save or destruction; O_APPEND
    // places every write at the end.
    if (journal_ < 0) {
        journal_ = ::open(journalPath().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (journal_ < 0) {
            // Without a journal the whole file keeps the change.
            save();
            return;
        }
    }
    const char* data = line.data();
    std::size_t left = line.size();
    // Loops over partial writes. An error or a zero-length write falls back to a full save, which
    // also deletes the journal, partly written line included.
    while (left > 0) {
        ssize_t written = ::write(journal_, data, left);
        if (written <= 0) {
            save();
            return;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    ++journalLines_;
    // Compacts once the journal reaches kMinimumJournalLines or a quarter of the entries,
    // whichever is larger; for example, 4000 entries allow 1000 lines when the minimum is smaller.
    if (journalLines_ >= std::max(kMinimumJournalLines, entries_.size() / 4))
        save();
}

void MediaCacheIndex::closeJournal() {
    if (journal_ >= 0)
        ::close(journal_);
    journal_ = -1;
}

bool MediaCacheIndex::save() {
    Dictionary index;
    for (const auto& [address, entry] : entries_) {
        Dictionary fields{{kImageNameKey, Value(entry.imageName)}};
        if (entry.fetchDate)
            fields.set(kFetchDateKey, Value(Date{*entry.fetchDate}));
        index.set(address, Value(std::move(fields)));
    }
    index.set(kImageCountKey, Value(imageCount_));
    index.set(kVersionKey, Value(kVersion));
    // When the save fails, the journal is kept, so its lines still replay on the next load.
    if (!QXUtility::saveObject(Value(std::move(index)), indexPath()))
        return false;
    // The file now holds everything the journal said.
    closeJournal();
    files::remove(journalPath());
    journalLines_ = 0;
    return true;
}

}  // namespace velmo
