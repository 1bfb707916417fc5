// The dictionary form of an item: what pages receive through the bridge and
// what saveContentItems writes as rows.

#include "Classes/Database/ContentItem.h"
#include "Classes/Database/ContentItemValues.h"
#include "qxkernel/Utility/QXCollectionUtility.h"

namespace velmo {

using content_values::setIfPresent;

// Sets "id" always, "parent_fk" only when it is not 0, and each optional text only when present;
// "tags" is written as one piped string, and the verbose-only entries come before the detail's
// entries.
Dictionary ContentItem::convertToDictionary(bool verbose) const {
    Dictionary form;
    form.set("id", Value(pk_));
    if (parentId_ != 0)
        form.set("parent_fk", Value(parentId_));
    setIfPresent(form, "component_name", componentName_);
    setIfPresent(form, "app_unique_key", appUniqueKey_);
    setIfPresent(form, "title", title_);
    setIfPresent(form, "digest", digest_);
    setIfPresent(form, "icon_url", iconUrl_);
    setIfPresent(form, "extra_data", extraData_);
    if (tags_)
        form.set("tags", Value(QXCollectionUtility::convertArrayToPipedString(*tags_)));
    form.set("pub_date", Value(pubDate_));
    // "date" is the display text of the same pub_date, so both entries always describe one time.
    form.set("date", Value(ContentItemDetail::timeAsFormattedDate(pubDate_)));
    if (verbose) {
        setIfPresent(form, "subtitle", subtitle_);
        form.set("display_order", Value(displayOrder_));
        form.set("saved_item", Value(isSavedItem_));
    }
    // Reading the detail may query the database.
    if (auto itemDetail = detail())
        itemDetail->addToDictionary(form, verbose);
    // Runs last, after the detail's entries, and gets the same verbose flag.
    addToDictionaryForm(form, verbose);
    return form;
}

// Children are converted with convertToDictionary, not this method, so the form nests one level
// only.
Dictionary ContentItem::convertToDictionaryWithChildren(bool verbose, std::int64_t offset,
                                                        std::int64_t limit) const {
    Dictionary form = convertToDictionary(verbose);
    auto kids = childrenWithOffset(offset, limit);
    // With no children in the window, or none returned, the form has no "children" key at all
    // rather than an empty array.
    if (kids && !kids->empty()) {
        Array children;
        children.reserve(kids->size());
        for (const auto& child : *kids) {
            if (child)
                children.emplace_back(child->convertToDictionary(verbose));
        }
        form.set("children", Value(std::move(children)));
    }
    return form;
}

}  // namespace velmo
