// Property-list reading over pugixml: one pass over the top-level dictionary's elements.
#include "engine/widgets/Plist.h"

#include <pugixml.hpp>

#include <charconv>
#include <cmath>
#include <cstring>

namespace ve {
namespace {

// Turns the bytes of an XML property list into a PlistDict, and a value's text into a number on
// request. parsePlistDict checks the root and the first element under it, then walks the
// dictionary's elements in order, holding each key in pendingKey until the next element supplies
// its value through readValue. A structural error ends the parse with nullopt and a reason, never
// a partial dictionary. Number text is not checked here: a bad number shows only when
// PlistValue::number() is called.
bool fail(std::string* error, std::string reason) {
    if (error)
        *error = std::move(reason);
    return false;
}

std::string_view trim(std::string_view s) {
    const char* ws = " \t\r\n";
    size_t b = s.find_first_not_of(ws);
    if (b == std::string_view::npos)
        return {};
    return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

PlistValue readValue(const pugi::xml_node& node) {
    PlistValue v;
    std::string_view name = node.name();
    if (name == "string") {
        v.type = PlistValue::Type::String;
    } else if (name == "real") {
        v.type = PlistValue::Type::Real;
    } else if (name == "integer") {
        v.type = PlistValue::Type::Integer;
    } else if (name == "true" || name == "false") {
        v.type = PlistValue::Type::Boolean;
        v.boolean = name == "true";
        return v;
    } else {
        v.type = PlistValue::Type::Other;
        v.text = name;
        return v;
    }
    // pugixml gives an empty string, not null, for an element without text, so an empty <string/>
    // becomes an empty String value.
    v.text = node.text().get();
    return v;
}

}  // namespace

std::optional<double> PlistValue::number() const {
    if (type != Type::Real && type != Type::Integer)
        return std::nullopt;
    std::string_view s = trim(text);
    // from_chars takes no leading '+'; a plist may write one.
    if (s.size() > 1 && s.front() == '+' && s[1] != '-' && s[1] != '+')
        s.remove_prefix(1);
    if (s.empty())
        return std::nullopt;
    // from_chars would also take fractions, exponents, "inf" and "nan", so an integer is first
    // held to digits after an optional minus: "-12" passes, "1.5" and "1e3" do not.
    if (type == Type::Integer) {
        size_t i = s.front() == '-' ? 1 : 0;
        if (i == s.size())
            return std::nullopt;
        for (; i < s.size(); ++i) {
            if (s[i] < '0' || s[i] > '9')
                return std::nullopt;
        }
    }
    double value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // Out of range: from_chars leaves `value` alone; report it as infinite so it is rejected.
    if (ec == std::errc::result_out_of_range) {
        return s.front() == '-' ? -HUGE_VAL : HUGE_VAL;
    }
    // The whole text must be used up: for "12px" the parse stops after "12", short of the end, and
    // the value is refused.
    if (ec != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return value;
}

std::optional<PlistDict> parsePlistDict(const void* data, size_t size, std::string* error) {
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(data, size, pugi::parse_default);
    if (!parsed) {
        fail(error, std::string("malformed XML: ") + parsed.description() + " at offset " +
                        std::to_string(parsed.offset));
        return std::nullopt;
    }
    pugi::xml_node root = doc.document_element();
    if (std::strcmp(root.name(), "plist") != 0) {
        fail(error, std::string("root element is <") + root.name() + ">, not <plist>");
        return std::nullopt;
    }
    // Only the first element under the root counts; a <dict> that follows some other element is
    // not looked for.
    pugi::xml_node dict = root.first_child();
    while (dict && dict.type() != pugi::node_element)
        dict = dict.next_sibling();
    if (!dict || std::strcmp(dict.name(), "dict") != 0) {
        fail(error, "the property list holds no <dict>");
        return std::nullopt;
    }

    PlistDict out;
    std::optional<std::string> pendingKey;
    for (pugi::xml_node child = dict.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        if (std::strcmp(child.name(), "key") == 0) {
            if (pendingKey) {
                fail(error, "key '" + *pendingKey + "' has no value");
                return std::nullopt;
            }
            pendingKey = child.text().get();
            continue;
        }
        if (!pendingKey) {
            fail(error, std::string("<") + child.name() + "> value without a key");
            return std::nullopt;
        }
        // A later value replaces an earlier one, and each repeat is recorded, so a key written
        // three times is listed twice in duplicateKeys.
        auto [it, inserted] = out.values.insert_or_assign(std::move(*pendingKey), readValue(child));
        if (!inserted)
            out.duplicateKeys.push_back(it->first);
        // Moving the string out leaves the optional engaged; without this reset the next <key>
        // would be reported as following a key with no value.
        pendingKey.reset();
    }
    if (pendingKey) {
        fail(error, "key '" + *pendingKey + "' has no value");
        return std::nullopt;
    }
    return out;
}

}  // namespace ve
