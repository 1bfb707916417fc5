/*
 * Builds a multipart/form-data body from parts kept in the order they were added. The boundary is
 * cached in boundary_ and cleared by every add, so contentType() and body() agree only when no
 * part is added between the two calls. Each part gets a Content-Disposition line, an optional
 * Content-Type line, a blank line and then its bytes.
 */
#include "platform/http/MultipartForm.h"

#include <random>

namespace velmo::platform::http {

namespace {

// Quotes and line breaks cannot stand in a quoted header parameter.
std::string quoted(const std::string& text) {
    // Drops these characters rather than escaping them: a name a"b is sent as ab.
    std::string out;
    for (char c : text)
        if (c != '"' && c != '\r' && c != '\n')
            out += c;
    return out;
}

}  // namespace

void MultipartForm::addField(std::string name, std::string value) {
    parts_.push_back({std::move(name), std::move(value), std::nullopt, std::nullopt});
    boundary_.clear();
}

void MultipartForm::addFile(std::string name, std::string bytes, std::string mimeType,
                            std::optional<std::string> fileName) {
    parts_.push_back({std::move(name), std::move(bytes), std::move(mimeType), std::move(fileName)});
    boundary_.clear();
}

const std::string& MultipartForm::boundary() {
    if (!boundary_.empty())
        return boundary_;
    // 62 characters; sizeof counts the terminating NUL, hence the minus one when indexing.
    static constexpr char kAlphabet[] =
        "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::random_device seed;
    std::mt19937_64 random(seed());
    // Draws again until no part's bytes contain the candidate; with 24 random characters a second
    // draw is rarely needed.
    for (;;) {
        std::string candidate = "----VelmoFormBoundary";
        for (int i = 0; i < 24; ++i)
            candidate += kAlphabet[random() % (sizeof kAlphabet - 1)];
        bool clashes = false;
        for (const Part& part : parts_)
            clashes = clashes || part.bytes.find(candidate) != std::string::npos;
        if (!clashes) {
            boundary_ = candidate;
            return boundary_;
        }
    }
}

std::string MultipartForm::contentType() {
    return "multipart/form-data; boundary=" + boundary();
}

std::string MultipartForm::body() {
    const std::string& mark = boundary();
    std::string out;
    for (const Part& part : parts_) {
        out += "--" + mark + "\r\n";
        out += "Content-Disposition: form-data; name=\"" + quoted(part.name) + "\"";
        if (part.fileName)
            out += "; filename=\"" + quoted(*part.fileName) + "\"";
        out += "\r\n";
        if (part.mimeType)
            out += "Content-Type: " + quoted(*part.mimeType) + "\r\n";
        // The CRLF after the bytes belongs to the next delimiter, so the bytes themselves are sent
        // unchanged.
        out += "\r\n" + part.bytes + "\r\n";
    }
    // The closing delimiter ends with "--"; a form with no parts is this line alone.
    out += "--" + mark + "--\r\n";
    return out;
}

}  // namespace velmo::platform::http
