/*
 * Turns the ad server's XML body into either an AdDescriptor or an AdAnswerError with libxml2,
 * then maps a descriptor to an AdCreative. parseAdAnswer owns the parsed document through a
 * unique_ptr with DocumentFree, so every return path frees it. The helpers read nodes of that
 * document and copy their text into std::string before it is freed. creativeFor works only on the
 * copied fields and the type attribute.
 */
#include "platform/adkit/AdServerAnswer.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <charconv>
#include <climits>
#include <memory>

#include "platform/AdKit.h"

namespace velmo::platform::adkit {

namespace {

struct DocumentFree {
    void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};

// Only element nodes match, so text or comment nodes are never taken for an element of that name.
bool named(const xmlNode* node, const char* name) {
    return node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, BAD_CAST name) == 0;
}

// The first element of the name, in document order.
const xmlNode* findFirst(const xmlNode* node, const char* name) {
    // Depth-first, pre-order: a node is checked before its children, and its children before its
    // later siblings, so the first match in document order wins even when it is nested deep.
    for (; node; node = node->next) {
        if (named(node, name))
            return node;
        if (const xmlNode* found = findFirst(node->children, name))
            return found;
    }
    return nullptr;
}

std::string text(const xmlChar* value) {
    return value ? std::string(reinterpret_cast<const char*>(value)) : std::string();
}

std::string attribute(const xmlNode* node, const char* name) {
    // xmlGetProp returns an allocated copy or null; text turns null into an empty string, and the
    // copy is freed once it has been copied out.
    xmlChar* value = xmlGetProp(node, BAD_CAST name);
    std::string out = text(value);
    xmlFree(value);
    return out;
}

// Character data is accumulated; a CDATA section replaces what came before.
std::string childText(const xmlNode* element) {
    std::string out;
    for (const xmlNode* node = element->children; node; node = node->next) {
        // For text "a", then CDATA "b", then text "c", the result goes "a", then "b", then "bc".
        if (node->type == XML_TEXT_NODE)
            out += text(node->content);
        else if (node->type == XML_CDATA_SECTION_NODE)
            out = text(node->content);
    }
    return out;
}

int codeOf(const std::string& text) {
    long long value = 0;
    // Leading whitespace is skipped here because from_chars does not skip it, and characters after
    // the digits are ignored. So " 42x" gives 42, while blank text, non-numeric text, a leading
    // plus or a value out of int range gives 0.
    std::size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string::npos)
        return 0;
    auto [end, error] = std::from_chars(text.data() + start, text.data() + text.size(), value);
    (void)end;
    if (error != std::errc() || value < INT_MIN || value > INT_MAX)
        return 0;
    return static_cast<int>(value);
}

bool startsWith(const std::string& text, std::string_view prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

std::string AdDescriptor::field(const std::string& name) const {
    auto found = fields.find(name);
    // An absent field reads as empty, the same as a present but empty one.
    return found == fields.end() ? std::string() : found->second;
}

AdAnswer parseAdAnswer(std::string_view body) {
    // No DTD is loaded or checked, nothing is fetched, entities stay
    // references: only the document as sent is read.
    int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    std::unique_ptr<xmlDoc, DocumentFree> document(
        xmlReadMemory(body.data(), static_cast<int>(body.size()), nullptr, nullptr, options));
    if (!document)
        return AdAnswerError{0, "Unreadable answer from ad server."};
    // Either subset means a DOCTYPE was declared; the body is refused before any element is looked
    // at.
    if (document->intSubset || document->extSubset)
        return AdAnswerError{0, "Ad server answer with a document type refused."};

    const xmlNode* root = xmlDocGetRootElement(document.get());
    // An error element anywhere in the document takes precedence over any ad element, even one
    // that comes before it.
    if (const xmlNode* error = findFirst(root, "error"))
        return AdAnswerError{codeOf(attribute(error, "code")), childText(error)};
    const xmlNode* ad = findFirst(root, "ad");
    if (!ad)
        return AdAnswerError{kAdErrorNoAdInResponse, "No ad available in response."};

    AdDescriptor descriptor;
    descriptor.type = attribute(ad, "type");
    for (const xmlNode* child = ad->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE)
            descriptor.fields[text(child->name)] = childText(child);
    }
    return descriptor;
}

AdCreative creativeFor(const AdDescriptor& ad) {
    AdCreative creative;
    creative.clickURL = ad.field("url");
    creative.text = ad.field("text");
    creative.imageURL = ad.field("img");
    creative.trackURL = ad.field("track");
    creative.content = ad.field("content");
    // Matching is by prefix, so "image/gif" or "imagebanner" count as image; an unrecognised type
    // falls back to RichMedia.
    if (startsWith(ad.type, "image")) {
        creative.kind = AdCreativeKind::Image;
    } else if (startsWith(ad.type, "text")) {
        creative.kind = AdCreativeKind::Text;
    } else if (startsWith(ad.type, "thirdparty")) {
        // A third-party ad with a click address is shown as an ordinary creative: image if an img
        // is given, else text if there is text, else rich media. Without a click address, content
        // containing the marker string becomes an external campaign.
        if (!creative.clickURL.empty()) {
            creative.kind = !creative.imageURL.empty() ? AdCreativeKind::Image
                            : !creative.text.empty()   ? AdCreativeKind::Text
                                                       : AdCreativeKind::RichMedia;
        } else if (creative.content.find("client_side_external_campaign") != std::string::npos) {
            creative.kind = AdCreativeKind::ExternalCampaign;
        } else {
            creative.kind = AdCreativeKind::RichMedia;
        }
    } else {
        creative.kind = AdCreativeKind::RichMedia;
    }
    return creative;
}

}  // namespace velmo::platform::adkit
