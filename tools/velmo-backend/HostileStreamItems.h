#pragma once

// Streamed items a hostile server could answer with: items under the parent
// asked for whose ids belong to rows that are not its streamed stories (the
// root, the parent itself, its section, another parent's story) or are not
// positive. The reader must drop every one of them.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace velmo::backend {

// The items, titled "hijacked <what>", read against the content database.
nlohmann::json hijackingItems(const std::string& databasePath, std::int64_t parent);

}  // namespace velmo::backend
