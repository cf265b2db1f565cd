// Writes a manual page's scdoc source to standard output: the page's own
// source (the one argument) with the line @KEY_REFERENCE@ replaced by the
// reference of every key, made from the help and tool tables, so that the
// manual page lists exactly what the panel, the page and the README show.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "host/desk/key_reference.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PAGE.scd\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    std::string line;
    while (std::getline(in, line)) {
        if (line == "@KEY_REFERENCE@") std::cout << host::key_reference_scdoc();
        else std::cout << line << '\n';
    }
    return std::cout.good() ? 0 : 1;
}
