/*
 * Cuts the HTML body of a version-0 saved item down to its "content" division. extractContent
 * parses the page with libxml2, selects the element by XPath and serialises it to a string. Each
 * libxml2 object is owned by a unique_ptr with its matching free function, so every early return
 * releases whatever was made before it. migrate applies this to the item's detail only for records
 * of version 0.
 */
#include "Classes/Database/SavedItemMigration.h"

#include <libxml/HTMLparser.h>
#include <libxml/HTMLtree.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>

#include <climits>
#include <memory>
#include <mutex>

#include "Classes/Database/ContentItem.h"

namespace velmo {

namespace {

constexpr char kContentXPath[] = "//div[@class='content']";

struct DocumentDeleter {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
struct ContextDeleter {
    void operator()(xmlXPathContext* context) const { xmlXPathFreeContext(context); }
};
struct ObjectDeleter {
    void operator()(xmlXPathObject* object) const { xmlXPathFreeObject(object); }
};
struct OutputDeleter {
    void operator()(xmlOutputBuffer* out) const { xmlOutputBufferClose(out); }
};

// The start-up initialises libxml2 before any thread; this covers callers
// (tools, tests) that did not go through it.
void ensureParserInitialised() {
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

}  // namespace

std::optional<std::string> SavedItemMigration::extractContent(std::string_view html) {
    // Empty text yields none, and text longer than INT_MAX is refused because htmlReadMemory takes
    // its length as an int.
    if (html.empty() || html.size() > static_cast<std::size_t>(INT_MAX))
        return std::nullopt;
    ensureParserInitialised();
    const int options = HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET;
    std::unique_ptr<xmlDoc, DocumentDeleter> doc(
        htmlReadMemory(html.data(), static_cast<int>(html.size()), nullptr, "UTF-8", options));
    if (!doc)
        return std::nullopt;
    std::unique_ptr<xmlXPathContext, ContextDeleter> context(xmlXPathNewContext(doc.get()));
    if (!context)
        return std::nullopt;
    std::unique_ptr<xmlXPathObject, ObjectDeleter> found(
        xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(kContentXPath), context.get()));
    // A missing or empty node set means nothing matched; when several elements match, only the
    // first node of the set is serialised.
    if (!found || !found->nodesetval || found->nodesetval->nodeNr < 1)
        return std::nullopt;
    xmlNode* node = found->nodesetval->nodeTab[0];

    // A buffer with no encoder collects the dump in memory; it is flushed before its content and
    // size are read.
    std::unique_ptr<xmlOutputBuffer, OutputDeleter> out(xmlAllocOutputBuffer(nullptr));
    if (!out)
        return std::nullopt;
    htmlNodeDumpFormatOutput(out.get(), doc.get(), node, "UTF-8", 0);
    xmlOutputBufferFlush(out.get());
    const xmlChar* bytes = xmlOutputBufferGetContent(out.get());
    const std::size_t size = xmlOutputBufferGetSize(out.get());
    if (!bytes)
        return std::nullopt;
    return std::string(reinterpret_cast<const char*>(bytes), size);
}

void SavedItemMigration::migrate(int oldVersion, int /*currentVersion*/, ContentItem& item) {
    // Only records archived before versioning need the cut; the current version argument plays no
    // part.
    if (oldVersion != 0)
        return;
    auto detail = item.detail();
    if (!detail || !detail->htmlFragment())
        return;
    // A page without the division keeps its body: a whole page still reads
    // better than no story at all.
    if (auto content = extractContent(*detail->htmlFragment()))
        detail->setHtmlFragment(std::move(content));
}

}  // namespace velmo
