// The three assemblers the converter writes for, run as their users run
// them: NASM and GNU as for x86-64 ELF objects that gcc links with a C
// program, ca65 for a 6502 object that cc65 links with one, run by sim65.
#pragma once

#include <string>
#include <vector>

#include "support/shell.h"
#include "support/temp_dir.h"

namespace testing_support {

// GasByCc: GNU as as the C compiler runs it, `cc -c`.
enum class Assembler { Nasm, Gas, Ca65, GasByCc };

struct AssemblerCommands {
    const char* name;
    const char* assemble;  // then the object's name, then the source's
    const char* link;      // then the program's name, then the C file's and the object's
    const char* run;       // then the program's name
    const char* programs;  // what must be installed
};

// Every warning an error, the linker's too (one about an executable stack, say).
constexpr const char* kElfLink = "cc -std=c99 -Wall -Wextra -Werror -pedantic -Wl,--fatal-warnings -o";

inline const AssemblerCommands& commands_of(Assembler a) {
    static const AssemblerCommands kCommands[] = {
        {"nasm", "nasm -f elf64 -o", kElfLink, "./", "nasm cc objcopy"},
        {"gas", "as -o", kElfLink, "./", "as cc objcopy"},
        {"ca65", "ca65 -o", "cl65 -t sim6502 -o", "sim65 ", "ca65 cl65 ld65 sim65"},
        {"gas through cc -c", "cc -c -o", kElfLink, "./", "as cc objcopy"},
    };
    return kCommands[static_cast<int>(a)];
}

inline std::string quoted(const std::string& s) { return "'" + s + "'"; }

inline bool assembler_installed(Assembler a) {
    std::string out;
    return run_shell(std::string("for p in ") + commands_of(a).programs + "; do command -v $p || exit 1; done", out) ==
           0;
}

// Assembles `source` into `object`; the status, and the assembler's messages in `out`.
inline int assemble(Assembler a, const std::string& source, const std::string& object, std::string& out) {
    return run_shell(std::string(commands_of(a).assemble) + " " + quoted(object) + " " + quoted(source), out);
}

// Links a C program with the object and runs it; the status of the first
// step that failed, or the program's, with what it printed in `out`.
inline int link_and_run(Assembler a, const std::string& c_file, const std::string& object, std::string& out) {
    int status = run_shell(std::string(commands_of(a).link) + " program " + quoted(c_file) + " " + quoted(object), out);
    if (status != 0) return status;
    return run_shell(std::string(commands_of(a).run) + "program", out);
}

// The bytes of the object's read-only data, in order: the ELF section
// .rodata, or ca65's RODATA segment linked at address 0.
inline int read_only_bytes(Assembler a, const std::string& object, const TempDir& dir, std::vector<uint8_t>& bytes,
                           std::string& out) {
    int status = 0;
    if (a == Assembler::Ca65) {
        std::string config = "MEMORY { M: start = 0, size = $10000, file = %O; }\nSEGMENTS { RODATA: load = M; }\n";
        dir.write("rodata.cfg", {config.begin(), config.end()});
        status = run_shell("ld65 -C rodata.cfg -o rodata.bin " + quoted(object), out);
    } else {
        status = run_shell("objcopy -O binary -j .rodata " + quoted(object) + " rodata.bin", out);
    }
    if (status == 0) bytes = dir.read("rodata.bin");
    return status;
}

}  // namespace testing_support
