/*
 * Checks downloaded bytes for a wallet pass and files accepted passes under the documents
 * directory. The zip reader opens archives by path, so readPass copies the bytes into a fresh
 * temporary file, reads the pass's JSON through entry, then deletes the file. addPass calls
 * readPass first, writes only a pass it accepted, and records each written path in files_.
 */
#include "platform/PassLibrary.h"

#include <unzip.h>

#include <unistd.h>

#include <cctype>
#include <cstdlib>

#include "platform/AppContext.h"
#include "platform/Bundle.h"
#include "platform/Files.h"
#include "platform/Json.h"
#include "platform/Platform.h"

namespace velmo::platform {

namespace {

constexpr std::size_t kMaxPassJson = 1024 * 1024;

// The archive's entry, none when absent or larger than the limit.
std::optional<std::string> entry(unzFile archive, const char* name, std::size_t limit) {
    // The 1 asks for a case-sensitive match, so "Pass.json" is not found.
    if (unzLocateFile(archive, name, 1) != UNZ_OK)
        return std::nullopt;
    unz_file_info64 info{};
    // The size is taken from the archive's directory, so an entry over the limit is refused before
    // anything is decompressed.
    if (unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
        info.uncompressed_size > limit || unzOpenCurrentFile(archive) != UNZ_OK)
        return std::nullopt;
    std::string out(static_cast<std::size_t>(info.uncompressed_size), '\0');
    // An empty entry gives an empty string without a read call. A negative result (a read error)
    // gives none, and so does a short read, where fewer bytes arrive than the directory promised.
    int read = out.empty()
                   ? 0
                   : unzReadCurrentFile(archive, out.data(), static_cast<unsigned>(out.size()));
    unzCloseCurrentFile(archive);
    if (read < 0 || static_cast<std::size_t>(read) != out.size())
        return std::nullopt;
    return out;
}

// A file name from the pass's texts: letters, digits, "-", "_" and "." only.
std::string fileNamePiece(const std::string& text) {
    std::string out;
    // Example: "pass.com/a b" gives "pass.com_a_b"; an empty text gives "pass".
    for (char c : text)
        out += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.')
                   ? c
                   : '_';
    return out.empty() ? "pass" : out;
}

}  // namespace

PassLibrary& PassLibrary::shared() {
    return AppContext::current().get<PassLibrary>();
}

bool PassLibrary::isPassLibraryAvailable() {
    return current().device().passLibraryAvailable;
}

std::optional<PassInfo> PassLibrary::readPass(const std::string& bytes) {
    if (!bytes.starts_with("PK\x03\x04"))
        return std::nullopt;
    // minizip reads files: the pass goes through a private temporary file.
    std::string path = current().directories().temporary() + "/pass-check-XXXXXX";
    // mkstemp creates the file under a unique name in place of the X's. Only the name is needed,
    // so the descriptor is closed and the bytes are written by path.
    int fd = ::mkstemp(path.data());
    if (fd < 0)
        return std::nullopt;
    ::close(fd);
    std::optional<PassInfo> info;
    if (files::writeAtomically(path, bytes)) {
        if (unzFile archive = unzOpen64(path.c_str())) {
            auto passJson = entry(archive, "pass.json", kMaxPassJson);
            // manifest.json and signature only have to be present; their contents are never read.
            bool complete = passJson && unzLocateFile(archive, "manifest.json", 1) == UNZ_OK &&
                            unzLocateFile(archive, "signature", 1) == UNZ_OK;
            unzClose(archive);
            auto parsed = complete ? json::parse(*passJson) : std::nullopt;
            const Dictionary* pass = parsed ? parsed->dictionary() : nullptr;
            const std::string* type = pass ? (*pass)["passTypeIdentifier"].string() : nullptr;
            const std::string* serial = pass ? (*pass)["serialNumber"].string() : nullptr;
            if (type && serial && !type->empty() && !serial->empty())
                info = PassInfo{*type, *serial, (*pass)["description"].stringOr("")};
        }
    }
    // Reached on every path once mkstemp succeeded, so the temporary copy does not outlive the
    // check.
    files::remove(path);
    return info;
}

std::optional<std::string> PassLibrary::addPass(const std::string& bytes) {
    auto info = readPass(bytes);
    if (!info)
        return std::string("Invalid pass downloaded");
    std::string folder = current().directories().documents() + "/Passes";
    // Example: type "pass.com.x" and serial "A 1" give ".../Passes/pass.com.x-A_1.pkpass". Adding
    // the same pass again overwrites that file and appends the path to files_ a second time.
    std::string path = folder + "/" + fileNamePiece(info->passTypeIdentifier) + "-" +
                       fileNamePiece(info->serialNumber) + ".pkpass";
    if (!files::createDirectories(folder) || !files::writeAtomically(path, bytes))
        return "The pass could not be written to " + path + ".";
    files_.push_back(path);
    return std::nullopt;
}

}  // namespace velmo::platform
