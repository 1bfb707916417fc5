/*
 * Builds content item details from database rows and from streamed dictionaries, and writes them
 * back out as dictionaries. It also formats article dates. A row read keeps the database manager
 * and all row attributes with the detail. A streamed read fills only the fields whose keys it
 * recognizes. Dictionary output always carries the short fields, and adds the page and image
 * fields only in verbose mode.
 */
#include "Classes/Database/ContentItemDetail.h"

#include "Classes/Database/ContentItemValues.h"
#include "qxkernel/Database/SQLConnection.h"
#include "qxkernel/Utility/QXConfigManager.h"
#include "qxkernel/Utility/QXDateFormatting.h"
#include "qxkernel/Utility/QXLogger.h"

namespace velmo {

using content_values::setIfPresent;

namespace {

// Used when the config gives no pattern, and again when a configured pattern fails to format.
constexpr std::string_view kDefaultArticleDateFormat = "EEEE, MMM d, yyyy - h:mma";

// Changes the text only when it ends with the suffix: "9:05PM" becomes "9:05pm", while "PMs" and
// text shorter than the suffix stay as they are.
void replaceTrailing(std::string& text, std::string_view from, std::string_view to) {
    if (text.size() >= from.size() &&
        text.compare(text.size() - from.size(), from.size(), from) == 0)
        text.replace(text.size() - from.size(), from.size(), to);
}

}  // namespace

const std::vector<std::string>& ContentItemDetail::databaseFieldNames() {
    // This list is what contentItemDetailForKey checks a column name against before pasting it
    // into a statement.
    static const std::vector<std::string> names = {
        "id",         "excerpt",   "html_fragment", "source",
        "source_url", "image_url", "image_caption", "duration"};
    return names;
}

std::shared_ptr<ContentItemDetail> ContentItemDetail::contentItemDetailWithResultSet(
    const SQLResultSet& row, const std::shared_ptr<QXDatabaseManager>& database) {
    auto detail = std::make_shared<ContentItemDetail>();
    detail->pk_ = row.longForColumn("id");
    detail->excerpt_ = row.stringForColumn("excerpt");
    detail->htmlFragment_ = row.stringForColumn("html_fragment");
    detail->source_ = row.stringForColumn("source");
    detail->sourceUrl_ = row.stringForColumn("source_url");
    detail->imageUrl_ = row.stringForColumn("image_url");
    detail->imageCaption_ = row.stringForColumn("image_caption");
    detail->duration_ = row.longForColumn("duration");
    detail->database_ = database;
    // The full row is also kept as attributes, so columns not in the typed fields are still
    // reachable.
    detail->allAttributes_ = content_values::attributesOfRow(row);
    return detail;
}

std::shared_ptr<ContentItemDetail> ContentItemDetail::initWithDictionary(
    const Dictionary& dictionary) {
    auto detail = std::make_shared<ContentItemDetail>();
    // Keys are applied in the dictionary's iteration order, and each is mapped to a typed key, so
    // an unknown key only reaches the default case.
    for (const auto& [key, value] : dictionary)
        detail->setStreamedField(content_values::streamedKeyOf(key),
                                 content_values::StreamedField(value));
    return detail;
}

void ContentItemDetail::setStreamedField(content_values::StreamedKey key,
                                         const content_values::StreamedField& field) {
    using content_values::StreamedKey;
    // Streamed keys of other kinds change nothing; integer and string fields each take the
    // converted form of the same StreamedField.
    switch (key) {
        case StreamedKey::Id:
            pk_ = field.integer();
            break;
        case StreamedKey::Duration:
            duration_ = field.integer();
            break;
        case StreamedKey::Excerpt:
            excerpt_ = field.string();
            break;
        case StreamedKey::HtmlFragment:
            htmlFragment_ = field.string();
            break;
        case StreamedKey::ImageUrl:
            imageUrl_ = field.string();
            break;
        case StreamedKey::ImageCaption:
            imageCaption_ = field.string();
            break;
        case StreamedKey::Source:
            source_ = field.string();
            break;
        case StreamedKey::SourceUrl:
            sourceUrl_ = field.string();
            break;
        default:
            break;
    }
}

Dictionary ContentItemDetail::convertToDictionary(bool verbose) const {
    Dictionary dictionary;
    addToDictionary(dictionary, verbose);
    return dictionary;
}

void ContentItemDetail::addToDictionary(Dictionary& dictionary, bool verbose) const {
    setIfPresent(dictionary, "excerpt", excerpt_);
    setIfPresent(dictionary, "source", source_);
    // Duration is written even when it is 0, while absent strings leave their keys out.
    dictionary.set("duration", Value(duration_));
    // Verbose output adds the page fragment, the addresses and the caption; the short form carries
    // only excerpt, source and duration.
    if (verbose) {
        setIfPresent(dictionary, "html_fragment", htmlFragment_);
        setIfPresent(dictionary, "source_url", sourceUrl_);
        setIfPresent(dictionary, "image_url", imageUrl_);
        setIfPresent(dictionary, "image_caption", imageCaption_);
    }
}

std::string ContentItemDetail::timeAsFormattedDate(std::int64_t secondsSince1970) {
    std::string pattern(kDefaultArticleDateFormat);
    // The configured "ArticleDateFormat" replaces the default only when that section exists and
    // the value is a string.
    if (auto section = QXConfigManager::dictionaryForKey("MarrowcapHtmlPackage")) {
        if (const std::string* configured = section->get("ArticleDateFormat").string())
            pattern = *configured;
    }
    auto text = QXDateFormatting::format(static_cast<double>(secondsSince1970), pattern);
    // A pattern that cannot format is logged and the default pattern is tried; if that also fails,
    // the result is an empty string.
    if (!text) {
        QX_LOG_ERROR("The article date format is not a usable date pattern: " + pattern);
        text = QXDateFormatting::format(static_cast<double>(secondsSince1970),
                                        kDefaultArticleDateFormat);
    }
    std::string out = text.value_or("");
    // Only a trailing marker is lowercased, so "Monday, Jan 5, 2015 - 9:05PM" ends "9:05pm" and an
    // AM inside the text stays.
    replaceTrailing(out, "AM", "am");
    replaceTrailing(out, "PM", "pm");
    return out;
}

}  // namespace velmo
