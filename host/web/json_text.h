// The bridges' answers to the page as JSON text, built from a few pieces.
// nlohmann's JSON would do it too, but its writer alone makes the page's
// WebAssembly a tenth larger, and the page stays under its size budget.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/convert/sheet.h"
#include "platform/display.h"

namespace host::web::json {

// A JSON value, already written.
struct Value {
    std::string text;
};

inline Value string(std::string_view s) { return {convert::json_string(std::string(s))}; }
inline Value number(long long n) { return {std::to_string(n)}; }
inline Value decimal(double d) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", d);
    return {text};
}
// A colour as the page's style sheets write it: "#rrggbb", in lower case.
inline Value colour(const platform::Rgb& c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
    return string(text);
}
inline Value boolean(bool b) { return {b ? "true" : "false"}; }
inline Value null() { return {"null"}; }
// A string, or null when `present` is false.
inline Value string_or_null(bool present, std::string_view s) { return present ? string(s) : null(); }

inline Value list(const std::vector<Value>& items) {
    std::string out = "[";
    for (const Value& v : items) out += (out.size() > 1 ? "," : "") + v.text;
    return {out + "]"};
}

inline Value strings(const std::vector<std::string>& items) {
    std::vector<Value> values;
    for (const std::string& s : items) values.push_back(string(s));
    return list(values);
}

inline Value object(std::initializer_list<std::pair<const char*, Value>> fields) {
    std::string out = "{";
    for (const auto& [name, v] : fields) out += (out.size() > 1 ? "," : "") + convert::json_string(name) + ":" + v.text;
    return {out + "}"};
}

}  // namespace host::web::json
