# Reads the usage that `mosaiko [COMMAND] --help` prints and writes the words
# of one kind (the variable `kind`), one a line:
#   options   every option named (-o, --keys, ...)
#   values    an option that takes a value, and the kind of the value: dir, file,
#             keys, format or other
#   commands  the commands of `mosaiko COMMAND ...`
#   keys      the key names of the key-script language, ranges spelled out
#   formats   the extensions a conversion writes, without their dots
function emit(w) { if (!(w in seen)) { seen[w] = 1; print w } }
function value_kind(v) {
    if (v == "DIR") return "dir"
    if (v == "TEXT") return "keys"
    if (v == "FORMAT") return "format"
    if (v ~ /^(FILE|SHEET|MAP)/) return "file"
    return "other"
}
# A name with a stand-in for a number (<Click-I-J>, <Ext-XX>) is no key.
function placeholder(name,    n, i, part) {
    n = split(name, part, "-")
    for (i = 2; i <= n; i++) if (part[i] ~ /^([IJN][0-9]?|XX)$/) return 1
    return 0
}
# <F1>..<F10> and <Alt-A>..<Alt-Z>: the same stem, then numbers or letters.
function range(a, b,    stem, from, to, k, letters) {
    if (a ~ /[0-9]$/) {
        stem = a; sub(/[0-9]+$/, "", stem)
        from = substr(a, length(stem) + 1); to = substr(b, length(stem) + 1)
        for (k = from + 0; k <= to + 0; k++) emit("<" stem k ">")
        return
    }
    letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
    stem = substr(a, 1, length(a) - 1)
    from = index(letters, substr(a, length(a))); to = index(letters, substr(b, length(b)))
    for (k = from; k <= to; k++) emit("<" stem substr(letters, k, 1) ">")
}
kind == "options" || kind == "values" {
    line = " " $0
    while (match(line, /[ |(,[]--?[a-z][a-z0-9-]*( [A-Z][A-Za-z.]*)?/)) {
        tok = substr(line, RSTART + 1, RLENGTH - 1)
        line = substr(line, RSTART + RLENGTH)
        n = split(tok, part, " ")
        if (kind == "options") emit(part[1])
        else if (n == 2) emit(part[1] " " value_kind(part[2]))
    }
}
kind == "commands" && match($0, /^(usage:)? +mosaiko [a-z][a-z-]*( |$)/) {
    split(substr($0, RSTART, RLENGTH), part, " ")
    emit(part[1] == "usage:" ? part[3] : part[2])
}
# The key names are the indented lines that list them.
kind == "keys" && /^ / {
    line = $0
    while (match(line, /<[A-Za-z][A-Za-z0-9-]*>(\.\.<[A-Za-z][A-Za-z0-9-]*>)?/)) {
        tok = substr(line, RSTART, RLENGTH)
        line = substr(line, RSTART + RLENGTH)
        split(tok, part, /\.\./)
        a = substr(part[1], 2, length(part[1]) - 2)
        if (tok ~ /\.\./) range(a, substr(part[2], 2, length(part[2]) - 2))
        else if (!placeholder(a)) emit(part[1])
    }
}
# "Formats by extension: .gra ... (read and write), .c ... (write); palettes ...":
# the extensions up to the palettes.
kind == "formats" && /^Formats/ { in_formats = 1 }
kind == "formats" && in_formats {
    if ($0 == "") { in_formats = 0; next }
    line = " " $0
    stop = index(line, "palettes")
    if (stop > 0) { line = substr(line, 1, stop - 1); in_formats = 0 }
    while (match(line, / \.[a-z0-9]+/)) {
        emit(substr(line, RSTART + 2, RLENGTH - 2))
        line = substr(line, RSTART + RLENGTH)
    }
}
