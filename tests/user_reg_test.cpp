/*
 * Checks the reader of Wine's user.reg text against the ANSI registry call, with each case a whole
 * registry file built in memory and queried for DataDir under one key. The first test compares the
 * type and bytes delivered for each way Wine writes a value. The second requires every failure to
 * leave the caller's buffer untouched. The third checks which encoding a path comes back in and
 * where the 260-unit limit falls. The last checks which section lines count as the key's own.
 */
#include <cstdint>
#include <string>

#include "gtest/gtest.h"

#include "shared/characters.h"
#include "tests/support/cp932_text.h"
#include "wine/user_reg.h"

namespace {

// The header that opens a user.reg; without its first line the text is not taken as a registry
// file, as the REGEDIT4 case shows.
const std::string Head =
    "WINE REGISTRY Version 2\n;; All keys relative to \\\\User\\\\S-1-5-21-0-0-0-1000\n\n";
// The key as a caller passes it, with single backslashes; the file writes each one doubled, as in
// InKey.
const char Key[] = "Software\\Brenmo\\Olvan";

// Puts the value lines under Head in a section for Key, with the timestamp and #time line that
// Wine writes.
std::string InKey(const std::string &lines) {
    return Head + "[Software\\\\Brenmo\\\\Olvan] 1700000000\n#time=1da0000000000\n" + lines + "\n";
}

struct Answer {
    int32_t code;
    uint32_t type;
    std::string data;
};

// Fills the room with 0xEE so any byte the call did not write shows. The data is cut to the
// returned size only on RegistryOk, so a failed call leaves all room bytes for the second test to
// compare.
Answer Query(const std::string &text, uint32_t room = 260) {
    Answer answer{0, 0, std::string(room, '\xEE')};
    uint32_t size = room;
    answer.code = QueryRegistryValue(text.data(), text.size(), Key, "DataDir", &answer.type,
                                     reinterpret_cast<uint8_t *>(answer.data.data()), &size);
    if (answer.code == RegistryOk) answer.data.resize(size);
    return answer;
}

// The type is the numeric registry type that the call reports: 1 for a string, 2 expandable, 3
// binary, 4 dword, 7 multi-string.
struct ValueCase {
    const char *what;
    std::string text;
    uint32_t type;
    std::string data; // as RegQueryValueExA delivers it, terminator included
};

// Each string case counts its terminator against the default room of 260. For example, 259 letters
// and a zero come to exactly 260, and 129 double-byte characters take 258 bytes, plus a letter and
// a zero, also 260.
TEST(UserReg, DeliversValuesAsTheAnsiRegistryCallDoes) {
    const std::string japanese = Cp932("C:\\ゲーム\\オルヴァン表");
    const std::string s259(258, 'a');
    const ValueCase cases[] = {
        {"a plain string", InKey("\"DataDir\"=\"C:\\\\Games\\\\Olvan\""), 1,
         std::string("C:\\Games\\Olvan\0", 15)},
        {"as Wine escapes Japanese",
         InKey("\"DataDir\"=\"C:"
               "\\\\\\x30b2\\x30fc\\x30e0\\\\\\x30aa\\x30eb\\x30f4\\x30a1\\x30f3\\x8868\""),
         1, japanese + '\0'},
        {"a \\x escape of fewer digits", InKey("\"DataDir\"=\"\\x41Z\\x4g\""), 1,
         std::string("AZ\x04g\0", 5)},
        {"\\x without a digit", InKey("\"DataDir\"=\"\\xz\""), 1, std::string("xz\0", 3)},
        {"quotes, octal and C escapes", InKey("\"DataDir\"=\"a\\\"b\\101\\t\\q\""), 1,
         std::string("a\"bA\tq\0", 7)},
        {"str:", InKey("\"DataDir\"=str:\"x\""), 1, std::string("x\0", 2)},
        {"an expandable string is not expanded", InKey("\"DataDir\"=str(2):\"%TEMP%\\\\x\""), 2,
         std::string("%TEMP%\\x\0", 9)},
        {"a multi-string", InKey("\"DataDir\"=str(7):\"a\\0b\\0\""), 7, std::string("a\0b\0\0", 5)},
        {"a dword as its bytes", InKey("\"DataDir\"=dword:0000002a"), 4,
         std::string("\x2a\0\0\0", 4)},
        {"binary as its bytes", InKey("\"DataDir\"=hex:43,3a,5c,00,41"), 3,
         std::string("C:\\\0A", 5)},
        {"hex over three lines", InKey("\"DataDir\"=hex:43,3a,\\\n  5c,41,\\\n  00"), 3,
         std::string("C:\\A\0", 5)},
        {"hex(1) is a string in UTF-16", InKey("\"DataDir\"=hex(1):43,00,a8,30,00,00"), 1,
         Cp932("Cエ") + '\0'},
        {"hex(1) without a zero gets one", InKey("\"DataDir\"=hex(1):43,00,44,00"), 1, "CD"},
        {"hex(5) as its bytes", InKey("\"DataDir\"=hex(5):01,02"), 5, "\x01\x02"},
        {"a character code page 932 lacks", InKey("\"DataDir\"=\"a\\x00e9b\""), 1,
         std::string("a?b\0", 4)},
        {"the name without regard to case", InKey("\"datadir\"=\"x\""), 1, std::string("x\0", 2)},
        {"the key without regard to case",
         Head + "[software\\\\BRENMO\\\\olvan] 1\n\"DataDir\"=\"k\"\n", 1, std::string("k\0", 2)},
        {"the last definition", InKey("\"DataDir\"=\"one\"\n\"DataDir\"=\"two\""), 1,
         std::string("two\0", 4)},
        {"a malformed last definition leaves the one before",
         InKey("\"DataDir\"=\"one\"\n\"DataDir\"=\"two"), 1, std::string("one\0", 4)},
        {"sections of the same key merge",
         InKey("\"DataDir\"=\"one\"") +
             "[Other] 1\n\"DataDir\"=\"no\"\n[Software\\\\Brenmo\\\\Olvan] 2\n\"X\"=\"y\"\n",
         1, std::string("one\0", 4)},
        {"CR LF line ends",
         "WINE REGISTRY Version 2\r\n[Software\\\\Brenmo\\\\Olvan] 1\r\n\"DataDir\"=\"c\"\r\n", 1,
         std::string("c\0", 2)},
        {"259 bytes and a zero fit 260", InKey("\"DataDir\"=\"" + std::string(259, 'a') + "\""), 1,
         std::string(259, 'a') + '\0'},
        {"129 double-byte characters, a letter and a zero fit 260",
         InKey("\"DataDir\"=\"" +
               [] {
                   // Each \x8868 is one escaped UTF-16 unit that code page 932 holds in two bytes,
                   // as the expected string built from Cp932 below shows.
                   std::string s;
                   for (int i = 0; i < 129; i++) s += "\\x8868";
                   return s;
               }() +
               "a\""),
         1,
         [] {
             std::string s;
             for (int i = 0; i < 129; i++) s += Cp932("表");
             return s + "a" + '\0';
         }()},
        {"260 raw bytes fit",
         InKey("\"DataDir\"=hex:" +
               [] {
                   // 260 raw bytes with no terminator added, so binary data may fill the room
                   // exactly.
                   std::string s = "41";
                   for (int i = 1; i < 260; i++) s += ",41";
                   return s;
               }()),
         3, std::string(260, 'A')},
    };
    for (const ValueCase &c : cases) {
        // Every case uses the default room of 260 bytes.
        const Answer answer = Query(c.text);
        ASSERT_EQ(answer.code, RegistryOk) << c.what;
        EXPECT_EQ(answer.type, c.type) << c.what;
        EXPECT_EQ(answer.data, c.data) << c.what;
    }
}

// Here the limits are overrun by one byte. 260 letters and a zero make 261, and 130 double-byte
// characters make 260 bytes plus a zero, also 261; either gives RegistryMoreData.
TEST(UserReg, FailsWithoutWritingWhereTheValueIsMissingOrTooLarge) {
    const struct {
        const char *what;
        std::string text;
        int32_t code;
    } cases[] = {
        {"no value", InKey("\"Other\"=\"x\""), RegistryNotFound},
        {"the default value is another value", InKey("@=\"x\""), RegistryNotFound},
        {"a value of a key below",
         Head + "[Software\\\\Brenmo\\\\Olvan\\\\Sub] 1\n\"DataDir\"=\"x\"\n", RegistryNotFound},
        {"a value of the key above", Head + "[Software\\\\Brenmo] 1\n\"DataDir\"=\"x\"\n",
         RegistryNotFound},
        {"a value before any section",
         Head + "\"DataDir\"=\"x\"\n[Software\\\\Brenmo\\\\Olvan] 1\n", RegistryNotFound},
        {"a value after a malformed section",
         InKey("") + "[Software\\\\Brenmo\\\\Olvan\n\"DataDir\"=\"x\"\n", RegistryNotFound},
        {"a value without its closing quote", InKey("\"DataDir\"=\"x"), RegistryNotFound},
        {"an unknown type", InKey("\"DataDir\"=qword:1"), RegistryNotFound},
        {"a continuation line that is not hex", InKey("\"Blob\"=hex:00,\\\n\"DataDir\"=\"x\""),
         RegistryNotFound},
        {"not a registry file", "REGEDIT4\n[Software\\\\Brenmo\\\\Olvan]\n\"DataDir\"=\"x\"\n",
         RegistryNotFound},
        {"260 bytes and a zero", InKey("\"DataDir\"=\"" + std::string(260, 'a') + "\""),
         RegistryMoreData},
        {"130 double-byte characters and a zero",
         InKey("\"DataDir\"=\"" +
               [] {
                   std::string s;
                   for (int i = 0; i < 130; i++) s += "\\x8868";
                   return s;
               }() +
               "\""),
         RegistryMoreData},
        {"a huge value", InKey("\"DataDir\"=\"" + std::string(1 << 20, 'a') + "\""),
         RegistryMoreData},
    };
    for (const auto &c : cases) {
        const Answer answer = Query(c.text);
        EXPECT_EQ(answer.code, c.code) << c.what;
        // Holds for not-found and too-large alike, since Query leaves the 0xEE fill whenever the
        // code is not RegistryOk.
        EXPECT_EQ(answer.data, std::string(260, '\xEE')) << c.what << ": nothing written";
    }
}

// The buffer here is 1024 bytes, so it is never what limits a path. Instead, 259 UTF-16 units and
// a zero fit, while 260 give RegistryMoreData even though their UTF-8 form would still fit in 1024
// bytes.
TEST(UserReg, DeliversAPathInCodePage932WhereItHoldsItWholeElseInUtf8) {
    const std::string hangul = [] {
        std::string s;
        // \xac8c is a hangul unit, which code page 932 lacks, so this path comes back in UTF-8 at
        // three bytes a character, as hangulUtf8 spells out.
        for (int i = 0; i < 259; i++) s += "\\xac8c";
        return s;
    }();
    const std::string hangulUtf8 = [] {
        std::string s;
        for (int i = 0; i < 259; i++) s += "\xea\xb2\x8c";
        return s;
    }();
    const struct {
        const char *what;
        std::string text;
        int32_t code;
        TextEncoding encoding;
        std::string data; // terminator included
    } cases[] = {
        {"Japanese, in code page 932", InKey("\"DataDir\"=\"C:\\\\\\x30b2\\x30fc\\x30e0\\x8868\""),
         RegistryOk, InCp932, Cp932("C:\\ゲーム表") + '\0'},
        {"an accented letter, in UTF-8", InKey("\"DataDir\"=\"C:\\\\Olvan \\xe9\""), RegistryOk,
         InUtf8, std::string("C:\\Olvan \xc3\xa9\0", 12)},
        {"Japanese and hangul, in UTF-8", InKey("\"DataDir\"=\"\\x8868\\xac8c\""), RegistryOk,
         InUtf8, std::string("\xe8\xa1\xa8\xea\xb2\x8c\0", 7)},
        {"the yen sign, which code page 932 has only as a backslash's best fit",
         InKey("\"DataDir\"=\"C:\\xa5\""), RegistryOk, InUtf8, std::string("C:\xc2\xa5\0", 5)},
        {"a pair of surrogates, one character", InKey("\"DataDir\"=\"\\xd842\\xdf9f\""), RegistryOk,
         InUtf8, std::string("\xf0\xa0\xae\x9f\0", 5)},
        {"259 units and a zero fit a path", InKey("\"DataDir\"=\"" + hangul + "\""), RegistryOk,
         InUtf8, hangulUtf8 + '\0'},
        {"260 units and a zero do not", InKey("\"DataDir\"=\"" + hangul + "\\xac8c\""),
         RegistryMoreData, InCp932, ""},
        {"binary data as their bytes", InKey("\"DataDir\"=hex:e9,00"), RegistryOk, InCp932,
         std::string("\xe9\0", 2)},
    };
    for (const auto &c : cases) {
        std::string data(1024, '\xEE');
        uint32_t type = 0, size = 1024;
        // Starts as InCp932, the value the binary case expects.
        TextEncoding encoding = InCp932;
        const int32_t code =
            QueryRegistryValue(c.text.data(), c.text.size(), Key, "DataDir", &type,
                               reinterpret_cast<uint8_t *>(data.data()), &size, &encoding);
        EXPECT_EQ(code, c.code) << c.what;
        // A failed call has no encoding or data to compare, so the empty data of the 260-unit case
        // is never read.
        if (code != RegistryOk) continue;
        EXPECT_EQ(encoding, c.encoding) << c.what;
        EXPECT_EQ(data.substr(0, size), c.data) << c.what;
    }
}

// The section must name exactly this key, compared without regard to case. A sub-key, a longer
// name, the parent key, a header without its closing bracket or a value outside any section all
// miss.
TEST(UserReg, FindsTheValueOnlyInTheSectionOfItsOwnKey) {
    const std::string value = "\"DataDir\"=\"x\"\n";
    const struct {
        std::string text;
        bool found;
    } cases[] = {
        {InKey(value), true},
        {Head + "[SOFTWARE\\\\brenmo\\\\OLVAN] 1\n" + value, true},
        {Head + "[Software\\\\Brenmo\\\\Olvan\\\\Saves] 1\n" + value, false},
        {Head + "[Software\\\\Brenmo\\\\Olvan2] 1\n" + value, false},
        {Head + "[Software\\\\Brenmo] 1\n" + value, false},
        {Head + "[Software\\\\Brenmo\\\\Olvan 1\n" + value, false},
        {value, false},
        // A section line on which hex data go on is data, not a section.
        {Head + "[Other] 1\n\"Blob\"=hex:00,\\\n[Software\\\\Brenmo\\\\Olvan] 1\n" + value, false},
        {std::string("WINE REGISTRY Version 2\n[Software\\\\Brenmo\\\\Olv\0an] 1\n", 53) + value,
         false},
    };
    // Found means RegistryOk. The failure message prints the whole text, so a case that goes wrong
    // shows its own file. In the last case the explicit length of 53 keeps the zero byte inside
    // the key name.
    for (const auto &c : cases) EXPECT_EQ(Query(c.text).code == RegistryOk, c.found) << c.text;
}

} // namespace
