// olvan-upcase-table: writes the table by which the native program compares file names without
// regard to case, as Windows does: each UTF-16 unit upper-cased through a table, then compared.
// It is taken at build time from the C library's Unicode case mapping (towupper in C.UTF-8), less
// the mappings of a letter past ASCII onto an ASCII one (dotless i onto I, long s onto S), which
// the tables of Windows and Wine do not make.
//
//   olvan-upcase-table OUTPUT.inc
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cwctype>
#include <utility>
#include <vector>

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fputs("usage: olvan-upcase-table OUTPUT.inc\n", stderr);
        return 2;
    }
    if (!std::setlocale(LC_CTYPE, "C.UTF-8")) {
        std::fputs("olvan-upcase-table: the C library has no C.UTF-8 locale\n", stderr);
        return 1;
    }
    std::vector<std::pair<uint16_t, uint16_t>> pairs;
    for (unsigned unit = 0; unit < 0x10000; unit++) {
        if (unit >= 0xD800 && unit <= 0xDFFF) continue;
        const std::wint_t upper = std::towupper(std::wint_t(unit));
        if (upper == unit || upper > 0xFFFF || (unit >= 0x80 && upper < 0x80)) continue;
        pairs.push_back({uint16_t(unit), uint16_t(upper)});
    }
    if (pairs.size() < 26) {
        std::fputs("olvan-upcase-table: the C library maps no case\n", stderr);
        return 1;
    }

    std::FILE *file = std::fopen(argv[1], "w");
    if (!file) {
        std::fprintf(stderr, "olvan-upcase-table: cannot write %s\n", argv[1]);
        return 1;
    }
    std::fprintf(file,
                 "// Generated at build time by olvan-upcase-table from the C library's towupper.\n"
                 "const UpcasePair UpcaseTable[%zu] = {",
                 pairs.size());
    for (size_t i = 0; i < pairs.size(); i++)
        std::fprintf(file, "%s{0x%04X,0x%04X},", i % 6 ? "" : "\n", pairs[i].first,
                     pairs[i].second);
    std::fputs("\n};\n", file);
    return std::fclose(file) == 0 ? 0 : 1;
}
