/*
 * Turns one search hit into a content-item dictionary and then into a QXSearchContentItem. Each
 * value is taken as the first element of its array. Fields are copied from the hit's "data"
 * dictionary, and more come from the JSON texts held in its "data" and "resources" members. A
 * container item with pk -1 stands for one query's results, and the verbose dictionary form flags
 * search items.
 */
#include "services/QXSearchContentItem.h"

#include "platform/Json.h"
#include "qxkernel/Utility/QXFormat.h"

namespace velmo {

namespace {

// The first element of an array (none for an empty one); any other value
// as it is. Nulls count as absent.
const Value* firstOf(const Value* value) {
    if (!value)
        return nullptr;
    // An empty array counts as absent, like a null.
    if (const Array* elements = value->array())
        value = elements->empty() ? nullptr : &elements->front();
    return value && !value->isNull() ? value : nullptr;
}

// Copies the keys present in `from` into `to`, the first element of arrays.
void copyFields(const Dictionary& from, std::initializer_list<const char*> keys, Dictionary& to) {
    for (const char* key : keys) {
        // Keys that are missing, null or empty arrays in from are left unset in to, never written
        // as null.
        if (const Value* value = firstOf(from.find(key)))
            to.set(key, *value);
    }
}

// The object encoded as JSON text in the member (first element); none when
// it is absent or is no JSON object.
std::optional<Dictionary> embeddedObject(const Dictionary& data, std::string_view key) {
    const Value* text = firstOf(data.find(key));
    // A non-string first element gives none.
    if (!text || !text->isString())
        return std::nullopt;
    std::optional<Value> parsed = json::parse(*text->string());
    // A parse failure or JSON that is no object gives none.
    if (!parsed || !parsed->dictionary())
        return std::nullopt;
    return *parsed->dictionary();
}

}  // namespace

Dictionary QXSearchContentItem::contentItemDictionaryForHit(const Dictionary& hit) {
    Dictionary form;
    // The id is copied even when the hit has no "data".
    if (const Value* id = firstOf(hit.find("id")))
        form.set("id", *id);
    const Dictionary* data = hit["data"].dictionary();
    // Without a data dictionary, the form holds at most the id.
    if (!data)
        return form;
    copyFields(*data, {"title", "html_fragment", "tags", "keywords", "pub_date"}, form);
    // The first relevance value is stored under "display_order" as its integer value.
    if (const Value* relevance = firstOf(data->find("text_relevance")))
        form.set("display_order", Value(relevance->intValue()));
    // The three key lists do not overlap, so copying in this order never overwrites a field.
    if (auto inner = embeddedObject(*data, "data")) {
        copyFields(*inner, {"subtitle", "digest", "excerpt", "extra_data", "sort_method"}, form);
        // Renamed from "parent_fk" to "parent_id".
        if (const Value* parent = firstOf(inner->find("parent_fk")))
            form.set("parent_id", *parent);
    }
    if (auto resources = embeddedObject(*data, "resources")) {
        copyFields(*resources,
                   {"component_name", "app_unique_key", "icon_url", "image_url", "image_caption",
                    "source", "source_url"},
                   form);
    }
    return form;
}

std::shared_ptr<QXSearchContentItem> QXSearchContentItem::initWithDictionary(
    const Dictionary& hit) {
    // Builds the base item from the form, then copies its fields into a QXSearchContentItem.
    auto item = std::make_shared<QXSearchContentItem>(
        *ContentItem::initWithDictionary(contentItemDictionaryForHit(hit)));
    if (const Dictionary* data = hit["data"].dictionary()) {
        // A missing or non-string overflow address leaves overflowUrl_ unset.
        if (const Value* url = firstOf(data->find("overflow_url")); url && url->isString())
            item->overflowUrl_ = *url->string();
    }
    return item;
}

std::shared_ptr<QXSearchContentItem> QXSearchContentItem::containerItem(const std::string& query) {
    auto container = std::make_shared<QXSearchContentItem>();
    // pk -1 marks the container.
    container->setPk(-1);
    container->setTitle(format("Search: %@", query));
    container->setAppUniqueKey(std::string(kContainerKey));
    return container;
}

void QXSearchContentItem::addToDictionaryForm(Dictionary& form, bool verbose) const {
    // Only the verbose form gets the flag; the base class writes nothing here.
    if (verbose)
        form.set("search_item", Value(true));
}

}  // namespace velmo
