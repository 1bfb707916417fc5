#pragma once

// Reads an answer script the way a script engine would, for the handful of
// forms the bridge writes: Name( 'text', 'text' ); or Name( 'text', null );
// (quotes may be " too). A literal that ends early, holds a raw line break
// or leaves anything behind the call makes the script unreadable.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo::testing {

struct ScriptCall {
    std::string function;
    // Each argument's decoded text; none for null.
    std::vector<std::optional<std::string>> arguments;
};

std::optional<ScriptCall> readScriptCall(std::string_view script);

}  // namespace velmo::testing
