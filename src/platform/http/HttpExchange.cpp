/*
 * Runs one HTTP exchange over libcurl and follows redirects itself, one hop at a time. Hops keeps
 * the state that redirects change: address, method, body and headers. It also receives libcurl's
 * header, body and progress callbacks. begin checks the request and sets up the first hop; after
 * each transfer, hopDone either sets up the next hop and answers nullopt, or answers the result.
 * runExchange drives that loop, running each hop through runHop on a multi handle so cancellation
 * is seen within kPollMilliseconds.
 */
#include "platform/http/HttpExchange.h"

#include <curl/curl.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string_view>

#include "platform/http/HttpUrl.h"

namespace velmo::platform::http {
namespace {

// How often a transfer waiting on the network looks at its cancellation flag.
constexpr int kPollMilliseconds = 50;

// These deleters let unique_ptr free the libcurl handles and header list on every return path.
struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiDeleter {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;
using MultiHandle = std::unique_ptr<CURLM, MultiDeleter>;
using HeaderList = std::unique_ptr<curl_slist, ListDeleter>;

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    // The four-iterator form of std::equal also requires equal lengths. The cast to unsigned char
    // keeps std::tolower defined for bytes above 127.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

std::string_view trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r\n");
    // Example: " a b\r\n" gives first 1, last 3, hence "a b". An all-whitespace text gives an
    // empty view.
    return text.substr(first, last - first + 1);
}

bool hasHeader(const HttpHeaders& headers, std::string_view name) {
    return std::any_of(headers.begin(), headers.end(),
                       [&](const auto& header) { return equalsIgnoringCase(header.first, name); });
}

void removeHeader(HttpHeaders& headers, std::string_view name) {
    std::erase_if(headers,
                  [&](const auto& header) { return equalsIgnoringCase(header.first, name); });
}

std::optional<std::string> findHeader(const HttpHeaders& headers, std::string_view name) {
    for (const auto& [key, value] : headers) {
        // When a name repeats, the first header with it wins.
        if (equalsIgnoringCase(key, name)) {
            return value;
        }
    }
    return std::nullopt;
}

// RFC 9110 token characters: what a method or a header name may consist of.
bool isToken(std::string_view text) {
    static constexpr std::string_view kSymbols = "!#$%&'*+-.^_`|~";
    // An empty text is never a token.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) ||
               kSymbols.find(c) != std::string_view::npos;
    });
}

// A line break or NUL in a header value would start a header of the caller's choosing.
bool isSafeHeaderValue(std::string_view text) {
    // The explicit length 3 keeps the NUL in the set; a plain literal would end the view before
    // it.
    return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

bool isRedirectStatus(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

int parseStatus(std::string_view statusLine) {
    const auto space = statusLine.find(' ');
    if (space == std::string_view::npos) {
        return 0;
    }
    // Example: "HTTP/1.1 404 Not Found" gives "404", hence 404. When no digits follow, from_chars
    // leaves status at 0.
    const auto code = statusLine.substr(space + 1, 3);
    int status = 0;
    std::from_chars(code.data(), code.data() + code.size(), status);
    return status;
}

// The length the answer announces: none for a chunked body or a missing or bad value.
std::int64_t announcedLength(const HttpHeaders& headers) {
    const auto encoding = findHeader(headers, "Transfer-Encoding");
    // Any Transfer-Encoding other than identity, chunked for example, makes the length unknown,
    // and Content-Length is then ignored.
    if (encoding && !trim(*encoding).empty() && !equalsIgnoringCase(trim(*encoding), "identity")) {
        return -1;
    }
    const auto length = findHeader(headers, "Content-Length");
    if (!length) {
        return -1;
    }
    std::int64_t value = -1;
    const auto [end, error] =
        std::from_chars(length->data(), length->data() + length->size(), value);
    // The whole value must be a non-negative number; "12abc" or "-5" give -1.
    if (error != std::errc() || end != length->data() + length->size() || value < 0) {
        return -1;
    }
    return value;
}

const char* describe(int code) {
    switch (code) {
        case HttpError::Cancelled:
            return "cancelled";
        case HttpError::BadURL:
            return "bad URL";
        case HttpError::TimedOut:
            return "The request timed out.";
        case HttpError::UnsupportedURL:
            return "unsupported URL";
        case HttpError::CannotConnect:
            return "Could not connect to the server.";
        case HttpError::NetworkConnectionLost:
            return "The network connection was lost.";
        case HttpError::TooManyRedirects:
            return "too many HTTP redirects";
        case HttpError::NotConnected:
            return "The Internet connection appears to be offline.";
        case HttpError::BadServerResponse:
            return "bad server response";
        case HttpError::TooLarge:
            return "resource exceeds maximum size";
        case HttpError::SecureConnectionFailed:
            return "An SSL error has occurred and a secure connection to the server cannot be "
                   "made.";
        case HttpError::CannotWriteFile:
            return "The file could not be written.";
        // Any code not listed, HttpError::Unknown included, gets the generic text.
        default:
            return "An unknown error occurred.";
    }
}

int codeForCurlResult(CURLcode result) {
    switch (result) {
        case CURLE_OPERATION_TIMEDOUT:
            return HttpError::TimedOut;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return HttpError::NotConnected;
        case CURLE_COULDNT_CONNECT:
            return HttpError::CannotConnect;
        case CURLE_URL_MALFORMAT:
            return HttpError::BadURL;
        case CURLE_UNSUPPORTED_PROTOCOL:
            return HttpError::UnsupportedURL;
        case CURLE_ABORTED_BY_CALLBACK:
            return HttpError::Cancelled;
        case CURLE_FILESIZE_EXCEEDED:
            return HttpError::TooLarge;
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_PARTIAL_FILE:
        case CURLE_GOT_NOTHING:
        case CURLE_HTTP2:
        case CURLE_HTTP2_STREAM:
            return HttpError::NetworkConnectionLost;
        case CURLE_WEIRD_SERVER_REPLY:
            return HttpError::BadServerResponse;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
            return HttpError::SecureConnectionFailed;
        // For Unknown, curlFailure replaces the description with libcurl's own message.
        default:
            return HttpError::Unknown;
    }
}

long timeoutMilliseconds(std::chrono::duration<double> remaining) {
    // Rounded up and kept at least 1 ms, because CURLOPT_TIMEOUT_MS of 0 means no timeout in
    // libcurl. Example: 0.0004 s gives 1 ms; 2.5 s gives 2500 ms. The upper bound is one day.
    const double ms = std::ceil(remaining.count() * 1000.0);
    return static_cast<long>(std::clamp(ms, 1.0, 24.0 * 3600 * 1000));
}

}  // namespace

// The exchange's state from hop to hop, and libcurl's callbacks into it.
class Exchange::Hops {
  public:
    // Address, method, body and headers are copied because redirects rewrite them. The request and
    // hooks are only referenced, so they must outlive the exchange.
    Hops(const HttpRequest& request, const ExchangeHooks& hooks)
        : request_(request),
          hooks_(hooks),
          url_(request.url),
          method_(request.method),
          body_(request.body),
          headers_(request.headers) {}

    ~Hops() { discardFile(); }

    Hops(const Hops&) = delete;
    Hops& operator=(const Hops&) = delete;

    // Answers a result only when the exchange fails before any transfer; nullopt means the easy
    // handle is set up for the first hop.
    std::optional<HttpResult> begin() {
        if (auto error = validateRequest()) {
            return failure(*error);
        }
        easy_.reset(curl_easy_init());
        if (!easy_) {
            return failure(HttpError::Unknown);
        }
        const double limit = request_.timeoutSeconds;
        // A zero, negative or non-finite timeout sets no deadline.
        if (std::isfinite(limit) && limit > 0) {
            // Capped at about four months, so the clock arithmetic cannot overflow.
            deadline_ = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(std::min(limit, 1e7)));
        }
        return startHop();
    }

    CURL* handle() const { return easy_.get(); }

    std::optional<Clock::time_point> deadline() const { return deadline_; }

    // Cancellation and callback failures come before libcurl's result. A callback that stops the
    // transfer, a redirect included, makes libcurl report an error of its own that would hide the
    // real reason.
    std::optional<HttpResult> hopDone(CURLcode result) {
        if (isCancelled()) {
            return failure(HttpError::Cancelled);
        }
        if (answer_.failure) {
            return failure(*answer_.failure);
        }
        if (answer_.redirectTo) {
            follow(*answer_.redirectTo);
            // The next hop is set up on the same easy handle; nullopt from startHop tells the
            // driver to run it.
            return startHop();
        }
        if (result != CURLE_OK) {
            return curlFailure(result);
        }
        // The transfer succeeded, yet no head was ever accepted: for example, the headers never
        // ended.
        if (!answer_.final) {
            return failure(HttpError::BadServerResponse);
        }
        return finish();
    }

    // Used when the driver cannot run a hop at all; any file is discarded like in every failure.
    HttpResult abandon(int code) { return failure(code); }

  private:
    // What one transfer of the exchange produced.
    struct Answer {
        int status = 0;
        HttpHeaders headers;
        bool final = false;  // its head was taken as the exchange's answer
        std::optional<std::string> redirectTo;
        std::optional<int> failure;  // why a callback stopped the transfer
        std::string body;
        std::uint64_t received = 0;
        std::int64_t expected = -1;
    };

    // With no isCancelled hook, the exchange is never cancelled.
    bool isCancelled() const { return hooks_.isCancelled && hooks_.isCancelled(); }

    std::optional<int> validateRequest() const {
        // Only the original address is checked here; redirect targets are checked in
        // headersComplete. Method and header names must be tokens, and header values and the user
        // agent must hold no CR, LF or NUL; anything else is BadURL.
        const auto parsed = parseUrl(request_.url, UrlSource::Request);
        if (!parsed) {
            return HttpError::BadURL;
        }
        if (!isFetchableScheme(parsed->scheme)) {
            return HttpError::UnsupportedURL;
        }
        const bool headersSafe =
            std::all_of(headers_.begin(), headers_.end(), [](const auto& header) {
                return isToken(header.first) && isSafeHeaderValue(header.second);
            });
        if (!isToken(method_) || !headersSafe || !isSafeHeaderValue(request_.userAgent)) {
            return HttpError::BadURL;
        }
        return std::nullopt;
    }

    HeaderList buildHeaderList() const {
        HeaderList list;
        auto append = [&list](const std::string& line) {
            // curl_slist_append returns null on failure and leaves the old list valid, so only
            // that line is lost. Release must come before reset, because grown usually equals the
            // old head and reset would otherwise free it.
            curl_slist* grown = curl_slist_append(list.get(), line.c_str());
            if (grown) {
                (void)list.release();
                list.reset(grown);
            }
        };
        for (const auto& [name, value] : headers_) {
            // "Name;" is how libcurl sends a header with an empty value.
            append(value.empty() ? name + ";" : name + ": " + value);
        }
        if (request_.ignoreCache) {
            if (!hasHeader(headers_, "Cache-Control")) {
                append("Cache-Control: no-cache");
            }
            if (!hasHeader(headers_, "Pragma")) {
                append("Pragma: no-cache");
            }
        }
        // Large bodies would otherwise wait for a "100 Continue" many servers never send.
        if (!hasHeader(headers_, "Expect")) {
            append("Expect:");
        }
        return list;
    }

    void configure(CURL* easy, curl_slist* headerList, std::optional<long> timeout) {
        // The reset clears options left by the previous hop, such as NOBODY or CUSTOMREQUEST from
        // a method that a 303 turned into GET.
        curl_easy_reset(easy);
        errorBuffer_[0] = '\0';
        curl_easy_setopt(easy, CURLOPT_URL, url_.c_str());
        // Keeps libcurl from using signals for its timeouts.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
#if LIBCURL_VERSION_NUM >= 0x075500
        // Newer libcurl takes the allowed protocols as a string, older as a bitmask; both allow
        // only http and https.
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS, long{CURLPROTO_HTTP | CURLPROTO_HTTPS});
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS, long{CURLPROTO_HTTP | CURLPROTO_HTTPS});
#endif
        // Redirects are followed here, hop by hop, so each one can be refused.
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
        // Bodies are handed over as sent; the caller inflates compressed ones.
        curl_easy_setopt(easy, CURLOPT_HTTP_CONTENT_DECODING, 0L);
        // A proxy's reply to CONNECT then never reaches headerCallback, where its status line
        // would be taken for the server's answer.
        curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer_);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Hops::headerCallback);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Hops::writeCallback);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
        // The transfer-info callback runs only with progress enabled; it is how a cancellation
        // reaches a transfer inside libcurl.
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Hops::transferInfoCallback);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
        if (timeout) {
            curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, *timeout);
        }
        // A stall limit applies when there is no timeout or a longer one than kStallSeconds; a
        // shorter timeout covers stalls by itself.
        if (request_.timeoutSeconds <= 0 || request_.timeoutSeconds > kStallSeconds) {
            // Less than a byte a second for that long: nothing is coming.
            curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
            curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(kStallSeconds));
        }
        if (!request_.userAgent.empty()) {
            curl_easy_setopt(easy, CURLOPT_USERAGENT, request_.userAgent.c_str());
        }
        // The list must live through the transfer; headerList_ keeps it until the next hop
        // replaces it.
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headerList);
        configureMethod(easy);
    }

    void configureMethod(CURL* easy) {
        if (method_ == "GET") {
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
            return;
        }
        if (method_ == "HEAD") {
            curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
            return;
        }
        // Any method with a body sends it, not only POST, PUT and PATCH. The size is given
        // explicitly, so bytes after a NUL are sent too.
        const bool sendsBody =
            method_ == "POST" || method_ == "PUT" || method_ == "PATCH" || !body_.empty();
        if (sendsBody) {
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(body_.size()));
            // libcurl reads the body from body_ during the transfer. body_ is changed only in
            // follow, between hops.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body_.data());
        }
        if (method_ != "POST") {
            // Everything other than POST, PUT with a body for example, keeps its own verb in the
            // request line.
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method_.c_str());
        }
    }

    // Configures the easy handle for the next hop, within what is left of the time.
    std::optional<HttpResult> startHop() {
        std::optional<long> hopTimeout;
        if (deadline_) {
            // All hops share one deadline. Example: a 10 s limit and a first hop of 3.2 s leave
            // 6800 ms for the next. With nothing left, the exchange fails before starting.
            const std::chrono::duration<double> remaining = *deadline_ - Clock::now();
            if (remaining.count() <= 0) {
                return failure(HttpError::TimedOut);
            }
            hopTimeout = timeoutMilliseconds(remaining);
        }
        answer_ = Answer{};
        // The header list is rebuilt, since follow may have removed headers.
        headerList_ = buildHeaderList();
        configure(easy_.get(), headerList_.get(), hopTimeout);
        return std::nullopt;
    }

    // Callbacks from libcurl: nothing may be thrown through its C frames.
    static size_t headerCallback(char* data, size_t size, size_t count, void* self) {
        auto* exchange = static_cast<Hops*>(self);
        try {
            // Any count other than size*count makes libcurl abort the transfer.
            return exchange->onHeaderLine(std::string_view(data, size * count)) ? size * count : 0;
        } catch (...) {
            // stop always answers false, so this returns 0, with Unknown recorded as the reason.
            return exchange->stop(HttpError::Unknown) ? size * count : 0;
        }
    }

    static size_t writeCallback(char* data, size_t size, size_t count, void* self) {
        auto* exchange = static_cast<Hops*>(self);
        try {
            return exchange->onBodyChunk(std::string_view(data, size * count)) ? size * count : 0;
        } catch (...) {
            return exchange->stop(HttpError::Unknown) ? size * count : 0;
        }
    }

    static int transferInfoCallback(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        try {
            // A non-zero return aborts the transfer. hopDone checks isCancelled first and reports
            // Cancelled.
            return static_cast<Hops*>(self)->isCancelled() ? 1 : 0;
        } catch (...) {
            return 1;
        }
    }

    // Records why the transfer stops; false tells libcurl to stop it.
    bool stop(int code) {
        answer_.failure = code;
        return false;
    }

    bool onHeaderLine(std::string_view line) {
        const std::string_view text = trim(line);
        // Once a head is final, further status lines are ignored.
        if (line.starts_with("HTTP/")) {
            // A new answer begins: an interim one (1xx) is forgotten.
            if (!answer_.final) {
                answer_.status = parseStatus(text);
                answer_.headers.clear();
            }
            return true;
        }
        if (answer_.final) {
            return true;  // trailers of a chunked body are not part of the head
        }
        if (text.empty()) {
            // A blank line before any status line is let through. After one, it ends a head, and
            // headersComplete decides what that head was.
            return answer_.status == 0 || headersComplete();
        }
        // line, not text, is tested because text is trimmed. A folded line joins the previous
        // header's value after one space.
        if ((line[0] == ' ' || line[0] == '\t') && !answer_.headers.empty()) {
            answer_.headers.back().second.append(" ").append(text);
            return true;
        }
        const auto colon = text.find(':');
        // A line without a colon is dropped.
        if (colon != std::string_view::npos) {
            answer_.headers.emplace_back(std::string(trim(text.substr(0, colon))),
                                         std::string(trim(text.substr(colon + 1))));
        }
        return true;
    }

    // Decides what the answer whose headers just ended is: an interim one, a
    // redirect to follow, or the exchange's answer.
    bool headersComplete() {
        // An interim answer is let through; the next status line replaces it.
        if (answer_.status >= 100 && answer_.status < 200) {
            return true;
        }
        if (isRedirectStatus(answer_.status)) {
            const auto location = findHeader(answer_.headers, "Location");
            const auto target = location ? resolveLocation(url_, *location) : std::nullopt;
            // A redirect needs a Location that resolves and the hook's consent. Otherwise the
            // redirect answer itself becomes the response: a 302 without Location is returned as
            // status 302.
            if (target &&
                (!request_.shouldFollowRedirect || request_.shouldFollowRedirect(*target))) {
                // Example: maxRedirects 0 makes the first redirect that would be followed fail
                // with TooManyRedirects.
                if (redirects_ >= request_.maxRedirects) {
                    return stop(HttpError::TooManyRedirects);
                }
                const auto parsed = parseUrl(*target, UrlSource::Location);
                if (!parsed) {
                    return stop(HttpError::BadURL);
                }
                if (!isFetchableScheme(parsed->scheme)) {
                    return stop(HttpError::UnsupportedURL);
                }
                answer_.redirectTo = parsed->text;
                return false;  // the redirect's own body is not wanted
            }
        }
        return acceptHead();
    }

    bool acceptHead() {
        // The announced length feeds progress and this early size check. A HEAD answer is exempt,
        // since its length describes a body that is not sent.
        answer_.expected = announcedLength(answer_.headers);
        if (method_ != "HEAD" && answer_.expected > 0 &&
            static_cast<std::uint64_t>(answer_.expected) > request_.maxBodyBytes) {
            return stop(HttpError::TooLarge);
        }
        if (request_.bodyFile) {
            // The file is opened only for the accepted head, so redirect hops never create it.
            // "wb" truncates an existing file.
            file_ = std::fopen(request_.bodyFile->c_str(), "wb");
            if (!file_) {
                return stop(HttpError::CannotWriteFile);
            }
            fileCreated_ = true;
        }
        answer_.final = true;
        // onHead sees the head before any of the body arrives.
        if (hooks_.onHead) {
            HttpResponse head;
            head.status = answer_.status;
            head.headers = answer_.headers;
            head.url = url_;
            hooks_.onHead(head);
        }
        return true;
    }

    bool onBodyChunk(std::string_view chunk) {
        if (!answer_.final) {
            // A body without a blank line before it: the head ends here.
            if (answer_.redirectTo || answer_.failure || !headersComplete() || !answer_.final) {
                return false;
            }
        }
        // Because every chunk is checked, received never exceeds the limit, and the subtraction
        // avoids overflow. Example: limit 1000, received 900, chunk 150: 150 > 100, TooLarge.
        if (chunk.size() > request_.maxBodyBytes - answer_.received) {
            return stop(HttpError::TooLarge);
        }
        if (file_) {
            if (std::fwrite(chunk.data(), 1, chunk.size(), file_) != chunk.size()) {
                return stop(HttpError::CannotWriteFile);
            }
        } else {
            answer_.body.append(chunk);
        }
        answer_.received += chunk.size();
        if (hooks_.onProgress) {
            hooks_.onProgress(answer_.received, answer_.expected);
        }
        // Cancellation is checked after each chunk; stop answers false.
        return !isCancelled() || stop(HttpError::Cancelled);
    }

    void follow(const std::string& target) {
        const auto from = parseUrl(url_, UrlSource::Location);
        const auto to = parseUrl(target, UrlSource::Location);
        // The same origin means equal scheme and port and hosts equal ignoring case.
        const bool sameOrigin = from && to && from->scheme == to->scheme &&
                                equalsIgnoringCase(from->host, to->host) && from->port == to->port;
        if (!sameOrigin) {
            // Credentials meant for one server are not handed to another.
            removeHeader(headers_, "Authorization");
            removeHeader(headers_, "Cookie");
        }
        const int status = answer_.status;
        // A 303 turns every method but HEAD into GET; 301 and 302 only turn POST into GET; 307 and
        // 308 keep method and body. Example: PUT with 302 stays PUT with its body.
        const bool becomesGet = status == 303
                                    ? method_ != "HEAD"
                                    : (status == 301 || status == 302) && method_ == "POST";
        if (becomesGet) {
            method_ = "GET";
            body_.clear();
            removeHeader(headers_, "Content-Type");
            removeHeader(headers_, "Content-Length");
        }
        // The address changes only after the origin check has compared the old one.
        url_ = target;
        ++redirects_;
    }

    HttpResult finish() {
        if (file_) {
            // Closing flushes the file. A failed close gives CannotWriteFile, and the file is
            // removed because fileKept_ is not yet set.
            const bool closed = std::fclose(file_) == 0;
            file_ = nullptr;
            if (!closed) {
                return failure(HttpError::CannotWriteFile);
            }
        }
        fileKept_ = true;
        HttpResponse response;
        response.status = answer_.status;
        response.headers = std::move(answer_.headers);
        // When the body went to a file, this body is empty.
        response.body = std::move(answer_.body);
        response.url = url_;
        return HttpResult{std::move(response), std::nullopt};
    }

    // A file left by a failed exchange would pass for a download.
    void discardFile() {
        if (file_) {
            std::fclose(file_);
            file_ = nullptr;
        }
        // Removes only a file this exchange opened and did not keep.
        if (fileCreated_ && !fileKept_) {
            std::remove(request_.bodyFile->c_str());
            fileCreated_ = false;
        }
    }

    HttpResult failure(int code) {
        discardFile();
        return HttpResult{std::nullopt, makeError(code)};
    }

    HttpResult curlFailure(CURLcode result) {
        discardFile();
        HttpError error = makeError(codeForCurlResult(result));
        if (error.code == HttpError::Unknown) {
            // Unknown failures carry libcurl's text: the detail in its error buffer when filled,
            // else the generic one.
            error.description = errorBuffer_[0] ? errorBuffer_ : curl_easy_strerror(result);
        }
        return HttpResult{std::nullopt, std::move(error)};
    }

    // References: the request and hooks must outlive the exchange.
    const HttpRequest& request_;
    const ExchangeHooks& hooks_;
    EasyHandle easy_;
    HeaderList headerList_;  // sent with the hop under way
    std::optional<Clock::time_point> deadline_;
    // The hop under way: redirects change these.
    std::string url_;
    std::string method_;
    std::string body_;
    HttpHeaders headers_;
    int redirects_ = 0;
    Answer answer_;
    std::FILE* file_ = nullptr;
    bool fileCreated_ = false;
    bool fileKept_ = false;
    // libcurl writes here through CURLOPT_ERRORBUFFER; configure empties it at every hop.
    char errorBuffer_[CURL_ERROR_SIZE] = {};
};

namespace {

// Runs one hop on a multi handle of its own. The multi interface lets the
// wait for the network be cut short for a cancellation, which the easy
// interface would notice only once a second.
CURLcode runHop(CURLM* multi, CURL* easy, const ExchangeHooks& hooks) {
    if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
        return CURLE_FAILED_INIT;
    }
    CURLcode result = CURLE_OK;
    for (;;) {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        // No transfer left running means the hop ended; its result comes from the DONE message. If
        // none is read, the result stays CURLE_OK, and hopDone then relies on whether a head was
        // accepted.
        if (running == 0) {
            int queued = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
                if (message->msg == CURLMSG_DONE) {
                    result = message->data.result;
                }
            }
            break;
        }
        if (hooks.isCancelled && hooks.isCancelled()) {
            // Reported as a callback abort so that hopDone answers Cancelled.
            result = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        // Waits for network activity, or at most kPollMilliseconds, before looking at the
        // cancellation flag again.
        if (curl_multi_poll(multi, nullptr, 0, kPollMilliseconds, nullptr) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
    }
    // Removing the easy handle lets it be added again for the next hop.
    curl_multi_remove_handle(multi, easy);
    return result;
}

}  // namespace

Exchange::Exchange(const HttpRequest& request, const ExchangeHooks& hooks)
    : hops_(std::make_unique<Hops>(request, hooks)) {}

Exchange::~Exchange() = default;

std::optional<HttpResult> Exchange::begin() {
    // libcurl's global setup runs once before any handle is made; call_once also holds when
    // several threads start exchanges.
    ensureCurlInitialised();
    return hops_->begin();
}

CURL* Exchange::handle() const {
    return hops_->handle();
}

std::optional<HttpResult> Exchange::hopDone(CURLcode code) {
    return hops_->hopDone(code);
}

HttpResult Exchange::abandon(int code) {
    return hops_->abandon(code);
}

std::optional<Exchange::Clock::time_point> Exchange::deadline() const {
    return hops_->deadline();
}

void ensureCurlInitialised() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpError makeError(int code) {
    return HttpError{code, describe(code)};
}

HttpResult runExchange(const HttpRequest& request, const ExchangeHooks& hooks) {
    Exchange exchange(request, hooks);
    if (auto early = exchange.begin()) {
        return std::move(*early);
    }
    // One multi handle serves every hop of the exchange.
    MultiHandle multi(curl_multi_init());
    if (!multi) {
        return exchange.abandon(HttpError::Unknown);
    }
    for (;;) {
        // Each pass runs one hop. hopDone answers nullopt after setting up a redirect;
        // maxRedirects and the deadline bound how often that happens.
        if (auto result = exchange.hopDone(runHop(multi.get(), exchange.handle(), hooks))) {
            return std::move(*result);
        }
    }
}

}  // namespace velmo::platform::http
