/*
 * Each event becomes one JSON line with "event" set before the caller's fields. Encoding happens
 * outside the lock, and only the write and flush hold the mutex.
 */
#include "EventSink.h"

#include "platform/Json.h"

namespace velmo::runner {

void EventSink::emit(std::string_view event, const Dictionary& fields) {
    Dictionary line;
    line.set("event", Value(event));
    for (const auto& [key, value] : fields)
        line.set(key, value);
    std::string text = json::write(Value(std::move(line)));
    text += '\n';
    std::lock_guard lock(mutex_);
    std::fwrite(text.data(), 1, text.size(), out_);
    std::fflush(out_);
}

}  // namespace velmo::runner
