// Escaping names for messages.
#include "host/output/shown.h"

#include <cstdio>

namespace host {

std::string shown(const std::string& name) {
    std::string out;
    for (char ch : name) {
        // Where char is signed, bytes from 0x80 up would be negative and pass the test for control
        // characters; the cast lets UTF-8 names through unchanged.
        unsigned char c = static_cast<unsigned char>(ch);
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\x%02x", c);
            out += esc;
        } else {
            out += ch;
        }
    }
    return out;
}

}  // namespace host
