/*
 * Unpacks a zip archive with minizip by walking its entries from first to last. For each,
 * currentEntry reads the name, flags and mode, the name and kind are checked, then directories are
 * made by makeDirectories and files written through an exclusive, link-refusing open and writeAll.
 * Entry and unpacked-byte counts run across the whole walk, and the first problem ends it with a
 * reason; FileDescriptor closes the open file on every early return.
 */
#include "viewer/PackageArchive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unzip.h>

#include <array>
#include <cerrno>
#include <string_view>
#include <vector>

#include "viewer/PackageManifest.h"

namespace velmo {

namespace {

// Bit 0 of the zip general purpose flags marks an encrypted entry.
constexpr unsigned long kEncryptedFlag = 1;
// Caps the name buffer, so a header claiming a huge name cannot force a huge allocation.
constexpr std::size_t kMaxNameLength = 4096;

unzFile archiveOf(void* handle) {
    return static_cast<unzFile>(handle);
}

// Splits on "/": "a/b/c.txt" gives "a", "b", "c.txt"; an empty name gives no pieces.
std::vector<std::string_view> pieces(std::string_view name) {
    std::vector<std::string_view> out;
    while (!name.empty()) {
        std::size_t slash = name.find('/');
        out.push_back(name.substr(0, slash));
        if (slash == std::string_view::npos)
            break;
        name.remove_prefix(slash + 1);
    }
    return out;
}

// Makes directory/piece/piece/..., accepting pieces that exist already as
// real directories (never links: we made them all ourselves).
bool makeDirectories(const std::string& directory, const std::vector<std::string_view>& names) {
    std::string path = directory;
    for (std::string_view name : names) {
        path += '/';
        path += name;
        // A failed mkdir is accepted only when something already exists there and lstat shows a
        // directory, not a file or a link.
        if (::mkdir(path.c_str(), 0755) == 0)
            continue;
        struct stat info {};
        if (errno != EEXIST || ::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
            return false;
    }
    return true;
}

// Loops over short writes, retries one interrupted by a signal, and treats a zero-byte write as
// failure so the loop cannot spin.
bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() { close(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    // Resets fd_ first so the destructor does not close a second time; closing nothing counts as
    // success.
    bool close() {
        int fd = fd_;
        fd_ = -1;
        return fd < 0 || ::close(fd) == 0;
    }

  private:
    int fd_;
};

struct EntryInfo {
    std::string name;
    bool encrypted = false;
    bool special = false;  // a link, device, pipe or socket
    std::uint64_t declaredSize = 0;
};

std::optional<EntryInfo> currentEntry(unzFile archive) {
    unz_file_info64 info{};
    // The first call reads only sizes, so the name length is known before its buffer is allocated;
    // an empty name is rejected.
    if (unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return std::nullopt;
    if (info.size_filename == 0 || info.size_filename > kMaxNameLength)
        return std::nullopt;
    // One byte more for the terminating NUL; the name is then taken by its length.
    std::vector<char> name(info.size_filename + 1, '\0');
    if (unzGetCurrentFileInfo64(archive, &info, name.data(), name.size(), nullptr, 0, nullptr, 0) !=
        UNZ_OK)
        return std::nullopt;
    EntryInfo entry;
    entry.name.assign(name.data(), info.size_filename);
    entry.encrypted = (info.flag & kEncryptedFlag) != 0;
    // The high byte of "version made by" is the host system; only Unix entries carry a mode in the
    // top 16 bits of the external attributes.
    if ((info.version >> 8) == kZipUnixHost) {
        auto mode = static_cast<mode_t>(info.external_fa >> 16);
        // A mode with no type bits counts as not special, so entries without a recorded mode pass.
        entry.special = (mode & S_IFMT) != 0 && !S_ISREG(mode) && !S_ISDIR(mode);
    }
    entry.declaredSize = info.uncompressed_size;
    return entry;
}

}  // namespace

std::unique_ptr<PackageArchive> PackageArchive::open(const std::string& path) {
    unzFile archive = unzOpen64(path.c_str());
    if (!archive)
        return nullptr;
    return std::unique_ptr<PackageArchive>(new PackageArchive(archive));
}

PackageArchive::~PackageArchive() {
    unzClose(archiveOf(handle_));
}

bool PackageArchive::isSafeEntryName(std::string_view name) {
    // A directory entry is the same path with a trailing "/".
    if (name.ends_with('/'))
        name.remove_suffix(1);
    return package_manifest::isSafeListedPath(name);
}

std::optional<std::string> PackageArchive::extractTo(const std::string& directory,
                                                     const PackageExtractionLimits& limits) {
    unzFile archive = archiveOf(handle_);
    std::uint64_t entries = 0;
    std::uint64_t unpacked = 0;
    std::array<char, 64 * 1024> buffer{};

    int status = unzGoToFirstFile(archive);
    while (status == UNZ_OK) {
        // Counted before the entry is read, so entries with unreadable names count toward the
        // limit too.
        if (++entries > limits.maxEntries)
            return "more than " + std::to_string(limits.maxEntries) + " entries";
        auto entry = currentEntry(archive);
        if (!entry)
            return std::string("an entry without a readable name");
        if (!isSafeEntryName(entry->name))
            return "entry \"" + entry->name + "\" is absolute or leaves the directory";
        if (entry->encrypted)
            return "entry \"" + entry->name + "\" is encrypted";
        if (entry->special)
            return "entry \"" + entry->name + "\" is a link or a special file";

        // The trailing "/" is cut off before splitting so the last piece is not empty.
        bool isDirectory = entry->name.ends_with('/');
        std::vector<std::string_view> names =
            pieces(isDirectory ? std::string_view(entry->name).substr(0, entry->name.size() - 1)
                               : std::string_view(entry->name));
        if (isDirectory) {
            if (!makeDirectories(directory, names))
                return "cannot make the directory \"" + entry->name + "\"";
            status = unzGoToNextFile(archive);
            continue;
        }
        // An early reject on the declared size. The read loop returns before unpacked passes the
        // limit, so this subtraction cannot wrap: with a 64 MiB limit and 60 MiB unpacked, an
        // entry declaring 5 MiB fails here before it is opened.
        if (entry->declaredSize > limits.maxUnpackedBytes - unpacked)
            return "unpacks to more than " + std::to_string(limits.maxUnpackedBytes) + " bytes";
        // A top-level file leaves no pieces and makes no directory.
        names.pop_back();  // the file's own name
        if (!makeDirectories(directory, names))
            return "cannot make the directory for \"" + entry->name + "\"";

        std::string path = directory + "/" + entry->name;
        // O_EXCL makes a repeated entry name fail instead of overwriting; O_NOFOLLOW refuses a
        // link as the final component.
        FileDescriptor file(
            ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
        if (file.get() < 0)
            return "cannot create \"" + entry->name + "\" (a second entry of that name?)";
        if (unzOpenCurrentFile(archive) != UNZ_OK)
            return "cannot read \"" + entry->name + "\"";
        int read = 0;
        while ((read = unzReadCurrentFile(archive, buffer.data(),
                                          static_cast<unsigned>(buffer.size()))) > 0) {
            // The declared size may be false, so the bytes actually inflated are counted as well.
            unpacked += static_cast<std::uint64_t>(read);
            if (unpacked > limits.maxUnpackedBytes) {
                unzCloseCurrentFile(archive);
                return "unpacks to more than " + std::to_string(limits.maxUnpackedBytes) + " bytes";
            }
            if (!writeAll(file.get(), buffer.data(), static_cast<std::size_t>(read))) {
                unzCloseCurrentFile(archive);
                return "cannot write \"" + entry->name + "\"";
            }
        }
        // Closing reports a CRC that does not match what was read.
        int closed = unzCloseCurrentFile(archive);
        // A negative read is a decompression error; checking after the close catches that and a
        // CRC mismatch in one place.
        if (read < 0 || closed != UNZ_OK)
            return "entry \"" + entry->name + "\" is damaged";
        // close's own result is checked because it can report a failed write.
        if (!file.close())
            return "cannot write \"" + entry->name + "\"";
        status = unzGoToNextFile(archive);
    }
    // Only the end of the list is a normal finish; any other status means the next entry could not
    // be reached.
    if (status != UNZ_END_OF_LIST_OF_FILE)
        return std::string("the archive's directory is damaged");
    return std::nullopt;
}

}  // namespace velmo
