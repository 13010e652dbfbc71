// The program's texts as the tests expect them, in UTF-8, read from tests/support/texts.tsv: the
// table that the Python harness reads too.
#pragma once

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <utility>

inline const std::map<std::string, std::string> &TestTexts() {
    static const std::map<std::string, std::string> texts = [] {
        std::map<std::string, std::string> read;
        std::ifstream in(OLVAN_TEXTS_PATH);
        for (std::string line; std::getline(in, line);) {
            if (line.empty() || line[0] == '#') continue;
            const size_t tab = line.find('\t');
            std::string text;
            for (size_t i = tab + 1; i < line.size(); i++) {
                if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == 'n') {
                    text += '\n';
                    i++;
                } else {
                    text += line[i];
                }
            }
            read[line.substr(0, tab)] = text;
        }
        return read;
    }();
    return texts;
}

// The text of that name, in UTF-8; a name that the table lacks stops the tests.
inline std::string Text(const std::string &name) {
    const auto found = TestTexts().find(name);
    if (found == TestTexts().end()) {
        std::cerr << OLVAN_TEXTS_PATH << " has no text " << name << "\n";
        std::abort();
    }
    return found->second;
}
