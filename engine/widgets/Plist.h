// Reading the top-level dictionary of an XML property list (<plist><dict><key>..</key>VALUE..):
// scalar values keep their text; nested containers are only noted by kind.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ve {

struct PlistValue {
    // Other: <dict>, <array>, <data>, <date> or an unknown element; never read further.
    enum class Type { String, Real, Integer, Boolean, Other };
    Type type = Type::Other;
    // The element's text for String, Real and Integer; the element name for Other.
    std::string text;
    bool boolean = false;

    // The value of a <real> or <integer>, parsed in full (surrounding whitespace allowed, no
    // locale); nullopt for any other type or text that is not a number. May be NaN or infinite
    // when the text says so; the caller decides what it accepts.
    std::optional<double> number() const;
};

struct PlistDict {
    std::map<std::string, PlistValue, std::less<>> values;
    // Keys that appeared more than once; the last occurrence is the one kept.
    std::vector<std::string> duplicateKeys;

    const PlistValue* find(std::string_view key) const {
        auto it = values.find(key);
        return it == values.end() ? nullptr : &it->second;
    }
};

// Parses XML bytes whose root element is <plist> holding a <dict>. Nullopt, with the reason in
// `error` when given, for malformed XML, another root, a missing dictionary, a key without a
// value or a value without a key. Nested containers are not descended into.
std::optional<PlistDict> parsePlistDict(const void* data, size_t size,
                                        std::string* error = nullptr);

}  // namespace ve
