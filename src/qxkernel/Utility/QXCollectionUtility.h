#pragma once

// Dictionary and text-list helpers shared by the configuration store and the
// content items.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Value.h"

namespace velmo {

class QXCollectionUtility {
  public:
    // A new dictionary: the base with the overlay laid over it. Overlay values
    // win at every depth; keys only in the base survive at every depth; where
    // both hold a dictionary under a key the two are merged, anything else
    // (arrays included) is replaced whole.
    static Dictionary deepMergeDictionary(const Dictionary& base, const Dictionary& overlay);
    // The same on values: a value that is not a dictionary counts as none, and
    // when one side is none the answer is the other (null when both are).
    static Value deepMergeDictionary(const Value& base, const Value& overlay);

    // Reads a piped list ("|a|b|"): drops the first and the last character
    // and splits the rest at "|", keeping empty pieces between bars. A text
    // shorter than two characters, or one with nothing between its ends (the
    // "||" an empty list is written as), gives an empty list. A value that is
    // not a string gives none.
    static std::vector<std::string> convertPipedStringToArray(std::string_view piped);
    static std::optional<std::vector<std::string>> convertPipedStringToArray(const Value& piped);
    // Text arguments are never none; these keep such calls unambiguous.
    static std::vector<std::string> convertPipedStringToArray(const std::string& piped) {
        return convertPipedStringToArray(std::string_view(piped));
    }
    static std::vector<std::string> convertPipedStringToArray(const char* piped) {
        return convertPipedStringToArray(piped ? std::string_view(piped) : std::string_view());
    }

    // Writes a list the way it is read back: "|" + pieces joined by "|" + "|";
    // an empty list gives "||".
    static std::string convertArrayToPipedString(const std::vector<std::string>& pieces);
};

}  // namespace velmo
