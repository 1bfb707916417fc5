/*
 * Checks property-list bytes for excessive nesting without recursing, so the checks themselves
 * cannot run out of stack. The XML check scans the text and counts opening and closing array and
 * dict tags, skipping comments, CDATA sections and processing instructions; it is not a full XML
 * parse. The binary check opens the object table through the 32-byte trailer and validates its
 * sizes and offsets. It then walks the containers depth-first from the top object with an explicit
 * stack. Each finished container's height is remembered, so shared objects are walked only once,
 * and cycles and paths deeper than kMaxDepth are refused.
 */
#include "platform/PropertyListLimits.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace velmo::plist::limits {
namespace {

// These characters may continue a tag name, so "<dictionary" is not taken for "<dict".
bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == ':' || c == '.';
}

// substr shortens at the end of the text, so a prefix that would run past the end answers false.
bool startsWith(std::string_view text, std::size_t at, std::string_view prefix) {
    return text.substr(at, prefix.size()) == prefix;
}

// Whether the tag name at `at` is exactly `name` (not a longer name).
bool tagNameIs(std::string_view xml, std::size_t at, std::string_view name) {
    // Example: at "dict>" this answers true, at "dictx" false, and a name that ends the text also
    // counts.
    return startsWith(xml, at, name) &&
           (at + name.size() == xml.size() || !isNameChar(xml[at + name.size()]));
}

// Reads a big-endian unsigned integer of `width` bytes (1-8).
std::uint64_t readBigEndian(std::string_view bytes, std::size_t at, std::size_t width) {
    // Example: bytes 01 02 at width 2 give 0x0102 = 258. Callers check that the bytes are in
    // range.
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i) {
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

// The object table of a binary property list.
class BinaryTable {
  public:
    // The trailer's byte 6 is the width of an offset entry, byte 7 the width of an object
    // reference, followed by three 8-byte fields: object count, top object and offset-table
    // position. The checks keep widths between 1 and 8 and the top inside the count. They also
    // require the table to lie between header and trailer with room for every entry. Example: a
    // 100-byte file has its trailer at 68; a table at 60 with 2-byte offsets allows at most 4
    // objects.
    static std::optional<BinaryTable> open(std::string_view bytes) {
        constexpr std::size_t kHeader = 8;
        constexpr std::size_t kTrailer = 32;
        if (bytes.size() < kHeader + kTrailer || !startsWith(bytes, 0, "bplist00")) {
            return std::nullopt;
        }
        const std::size_t trailer = bytes.size() - kTrailer;
        BinaryTable table;
        table.bytes_ = bytes;
        table.offsetSize_ = static_cast<unsigned char>(bytes[trailer + 6]);
        table.refSize_ = static_cast<unsigned char>(bytes[trailer + 7]);
        const std::uint64_t count = readBigEndian(bytes, trailer + 8, 8);
        const std::uint64_t top = readBigEndian(bytes, trailer + 16, 8);
        const std::uint64_t tableOffset = readBigEndian(bytes, trailer + 24, 8);
        if (table.offsetSize_ < 1 || table.offsetSize_ > 8 || table.refSize_ < 1 ||
            table.refSize_ > 8 || count == 0 || top >= count || tableOffset < kHeader ||
            tableOffset >= trailer || count > (trailer - tableOffset) / table.offsetSize_) {
            return std::nullopt;
        }
        table.count_ = count;
        table.top_ = top;
        table.tableOffset_ = tableOffset;
        // Objects must start before the offset table, so the table's start bounds every object
        // read.
        table.objectsEnd_ = tableOffset;
        return table;
    }

    std::uint64_t count() const { return count_; }
    std::uint64_t top() const { return top_; }

    // The objects a container refers to (keys included for dictionaries);
    // empty for other objects; none when the object is malformed.
    std::optional<std::vector<std::uint64_t>> children(std::uint64_t object) const {
        // object is always below count_ (the top is checked in open and each reference below), so
        // this read stays inside the table that open validated.
        const std::uint64_t offset =
            readBigEndian(bytes_, tableOffset_ + object * offsetSize_, offsetSize_);
        if (offset < 8 || offset >= objectsEnd_) {
            return std::nullopt;
        }
        std::size_t at = offset;
        const auto marker = static_cast<unsigned char>(bytes_[at++]);
        // The high nibble is the object type; a low nibble of 0xF means the length follows as a
        // separate integer object.
        const unsigned kind = marker >> 4;
        // Arrays, ordered sets, sets and dictionaries.
        if (kind != 0xA && kind != 0xB && kind != 0xC && kind != 0xD) {
            return std::vector<std::uint64_t>{};
        }
        std::uint64_t length = marker & 0x0F;
        if (length == 0x0F) {
            if (at >= objectsEnd_) {
                return std::nullopt;
            }
            const auto lengthMarker = static_cast<unsigned char>(bytes_[at++]);
            // That integer must carry marker 0x1n with n at most 3, giving a width of 1, 2, 4 or 8
            // bytes; example: 0x11 gives a width of 2.
            if (lengthMarker >> 4 != 0x1 || (lengthMarker & 0x0F) > 3) {
                return std::nullopt;
            }
            const std::size_t width = std::size_t{1} << (lengthMarker & 0x0F);
            if (width > objectsEnd_ - at) {
                return std::nullopt;
            }
            length = readBigEndian(bytes_, at, width);
            at += width;
        }
        // A dictionary lists all its keys and then all its values, so it holds twice its length in
        // references.
        const std::uint64_t refs = kind == 0xD ? length * 2 : length;
        // Bounding length first keeps length * 2 from overflowing; the references must then fit
        // between here and the offset table.
        if (length > objectsEnd_ || refs > (objectsEnd_ - at) / refSize_) {
            return std::nullopt;
        }
        std::vector<std::uint64_t> result;
        result.reserve(refs);
        for (std::uint64_t i = 0; i < refs; ++i, at += refSize_) {
            const std::uint64_t ref = readBigEndian(bytes_, at, refSize_);
            // Every reference is checked against the count, so the height vector in
            // binaryDepthWithinLimit is always indexed in range.
            if (ref >= count_) {
                return std::nullopt;
            }
            result.push_back(ref);
        }
        return result;
    }

  private:
    std::string_view bytes_;
    std::size_t offsetSize_ = 0;
    std::size_t refSize_ = 0;
    std::uint64_t count_ = 0;
    std::uint64_t top_ = 0;
    std::uint64_t tableOffset_ = 0;
    std::uint64_t objectsEnd_ = 0;
};

}  // namespace

bool xmlDepthWithinLimit(std::string_view xml) {
    std::size_t depth = 0;
    std::size_t at = 0;
    while ((at = xml.find('<', at)) != std::string_view::npos) {
        // Comments, character data and instructions may hold anything.
        if (startsWith(xml, at, "<!--")) {
            // If the terminator is missing, at becomes npos and the scan ends, answering true; the
            // parser then refuses the text.
            at = xml.find("-->", at + 4);
        } else if (startsWith(xml, at, "<![CDATA[")) {
            at = xml.find("]]>", at + 9);
        } else if (startsWith(xml, at, "<?")) {
            at = xml.find("?>", at + 2);
        } else if (startsWith(xml, at, "</")) {
            // Only array and dict closings lower the depth, and never below zero.
            if ((tagNameIs(xml, at + 2, "array") || tagNameIs(xml, at + 2, "dict")) && depth > 0) {
                --depth;
            }
            ++at;
            continue;
        } else if (tagNameIs(xml, at + 1, "array") || tagNameIs(xml, at + 1, "dict")) {
            const std::size_t close = xml.find('>', at);
            if (close == std::string_view::npos) {
                return true;  // unterminated: the parser refuses it
            }
            // A self-closing "<array/>" or "<dict/>" adds no depth. Example: the 513th nested open
            // "<array>" makes depth exceed 512 and answers false.
            if (xml[close - 1] != '/' && ++depth > kMaxDepth) {
                return false;
            }
            at = close;
            continue;
        } else {
            ++at;
            continue;
        }
        if (at == std::string_view::npos) {
            return true;
        }
    }
    return true;
}

bool binaryDepthWithinLimit(std::string_view bytes) {
    // A table that does not open is refused here, so malformed binary input never reaches the
    // library.
    const auto table = BinaryTable::open(bytes);
    if (!table) {
        return false;
    }
    // Depth-first walk that remembers the height of every finished container,
    // so objects shared by many parents are walked once.
    constexpr std::uint32_t kUnvisited = UINT32_MAX;
    // Apart from these two markers, an entry holds the finished height of its object: 0 for an
    // object with no children, 1 for a container holding only such objects.
    constexpr std::uint32_t kOnPath = UINT32_MAX - 1;
    std::vector<std::uint32_t> height(table->count(), kUnvisited);
    struct Frame {
        std::uint64_t object;
        std::vector<std::uint64_t> children;
        std::size_t next = 0;
        std::uint32_t height = 0;
    };
    std::vector<Frame> path;
    // Every object entered, leaf or container, is pushed and counts as a level; the walk fails
    // once the path is longer than kMaxDepth.
    auto enter = [&](std::uint64_t object) {
        auto children = table->children(object);
        if (!children) {
            return false;
        }
        height[object] = kOnPath;
        path.push_back(Frame{object, std::move(*children)});
        return path.size() <= kMaxDepth;
    };
    if (!enter(table->top())) {
        return false;
    }
    while (!path.empty()) {
        Frame& frame = path.back();
        // All children are done: the object's height is recorded, and its parent's height becomes
        // at least this one plus one.
        if (frame.next == frame.children.size()) {
            height[frame.object] = frame.height;
            const std::uint32_t finished = frame.height;
            path.pop_back();
            if (!path.empty()) {
                path.back().height = std::max(path.back().height, finished + 1);
            }
            continue;
        }
        const std::uint64_t child = frame.children[frame.next++];
        // Meeting an object that is still on the path means a container refers to itself or to one
        // of its ancestors.
        if (height[child] == kOnPath) {
            return false;  // a container inside itself
        }
        if (height[child] != kUnvisited) {
            // A finished child is not walked again; its recorded height still counts toward the
            // depth. Example: a path of 500 objects and a child of height 20 reach 520, more than
            // 512, so the list is refused.
            if (path.size() + height[child] > kMaxDepth) {
                return false;
            }
            frame.height = std::max(frame.height, height[child] + 1);
            continue;
        }
        if (!enter(child)) {
            return false;
        }
    }
    return true;
}

}  // namespace velmo::plist::limits
