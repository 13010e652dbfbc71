#include "launchers/launcher_files.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "wine/ascii.h"
#include "wine/utf8.h"

namespace {

// A path decoded from a file, as long as a path may be.
class Decoded {
  public:
    bool Put(char c) {
        if (length_ + 1 >= sizeof text_) return ok_ = false;
        text_[length_++] = c;
        text_[length_] = 0;
        return true;
    }
    void PutUtf8(uint32_t point) {
        char bytes[4];
        const int n = EncodeUtf8(point, bytes);
        for (int i = 0; i < n; i++) Put(bytes[i]);
    }
    // Hands the path on where it is whole, not empty and has no zero byte in it.
    void HandTo(PathVisitor &visitor) const {
        if (ok_ && length_ > 0 && std::strlen(text_) == length_) visitor.Visit(text_);
    }
    bool Is(const char *text) const { return ok_ && std::strcmp(text_, text) == 0; }

  private:
    char text_[PATH_MAX] = {};
    size_t length_ = 0;
    bool ok_ = true;
};

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The end of a quoted string of a VDF file that starts after its opening quote, decoding it where
// out is given; null where the file ends first.
const char *VdfString(const char *p, const char *end, Decoded *out) {
    for (; p < end && *p != '"'; p++) {
        char c = *p;
        if (c == '\\' && p + 1 < end) {
            c = *++p;
            if (c == 'n') c = '\n';
            if (c == 't') c = '\t';
        }
        if (out) out->Put(c);
    }
    return p < end ? p + 1 : nullptr;
}

// The four hex digits of a \\u escape of JSON, at p.
bool JsonUnit(const char *p, const char *end, uint32_t *unit) {
    if (end - p < 4) return false;
    *unit = 0;
    for (int i = 0; i < 4; i++) {
        const int digit = HexValue(p[i]);
        if (digit < 0) return false;
        *unit = *unit << 4 | uint32_t(digit);
    }
    return true;
}

} // namespace

void ReadSteamLibraries(const char *text, size_t size, PathVisitor &visitor) {
    const char *p = text, *const end = text + size;
    const char *key = nullptr;
    size_t keyLength = 0;
    while (p < end) {
        const char c = *p;
        if (IsSpace(c)) {
            p++;
        } else if (c == '/' && p + 1 < end && p[1] == '/') {
            while (p < end && *p != '\n') p++;
        } else if (c == '{' || c == '}') {
            key = nullptr;
            p++;
        } else if (c == '"') {
            const char *start = p + 1;
            if (!key) {
                if (!(p = VdfString(start, end, nullptr))) return;
                key = start;
                keyLength = size_t(p - 1 - start);
                continue;
            }
            Decoded value;
            if (!(p = VdfString(start, end, &value))) return;
            // "path" "/games/SteamLibrary", or in the older form "1" "/games/SteamLibrary".
            bool numbered = keyLength > 0;
            for (size_t i = 0; i < keyLength; i++)
                numbered = numbered && key[i] >= '0' && key[i] <= '9';
            if (SameIgnoringAsciiCase(key, keyLength, "path") || (numbered && *start == '/'))
                value.HandTo(visitor);
            key = nullptr;
        } else {
            p++; // not VDF: passed over
        }
    }
}

void ReadLutrisPrefix(const char *text, size_t size, PathVisitor &visitor) {
    const char *p = text, *const end = text + size;
    bool inGame = false;
    while (p < end) {
        const char *line = p;
        while (p < end && *p != '\n') p++;
        const char *lineEnd = p;
        if (p < end) p++;
        while (lineEnd > line && IsSpace(lineEnd[-1])) lineEnd--;
        const char *at = line;
        while (at < lineEnd && *at == ' ') at++;
        if (at == lineEnd || *at == '#') continue;
        if (at == line) {
            // A section at the top: "game:" opens the game's.
            inGame = lineEnd - line == 5 && std::memcmp(line, "game:", 5) == 0;
            continue;
        }
        if (!inGame || lineEnd - at < 7 || std::memcmp(at, "prefix:", 7) != 0) continue;
        at += 7;
        while (at < lineEnd && *at == ' ') at++;
        Decoded value;
        if (at < lineEnd && (*at == '"' || *at == '\'')) {
            // Quoted: '' is a quote in single quotes; \" and \\ in double ones.
            const char quote = *at++;
            for (; at < lineEnd; at++) {
                if (*at == quote) {
                    if (quote == '\'' && at + 1 < lineEnd && at[1] == '\'') {
                        value.Put(*at++);
                        continue;
                    }
                    break;
                }
                if (quote == '"' && *at == '\\' && at + 1 < lineEnd) at++;
                value.Put(*at);
            }
            if (at == lineEnd) continue; // no closing quote
        } else {
            // Up to a comment, without the spaces before it.
            const char *valueEnd = at;
            while (valueEnd < lineEnd && !(*valueEnd == '#' && valueEnd[-1] == ' ')) valueEnd++;
            while (valueEnd > at && valueEnd[-1] == ' ') valueEnd--;
            for (; at < valueEnd; at++) value.Put(*at);
        }
        value.HandTo(visitor);
    }
}

void ReadJsonStrings(const char *text, size_t size, const char *name, PathVisitor &visitor) {
    const char *p = text, *const end = text + size;
    // Every string is decoded; one that a colon follows is a key, and the string right after a key
    // of that name is its value.
    bool afterKey = false;
    while (p < end) {
        if (*p != '"') {
            if (!IsSpace(*p)) afterKey = false;
            p++;
            continue;
        }
        Decoded string;
        for (p++; p < end && *p != '"'; p++) {
            if (*p != '\\' || p + 1 >= end) {
                string.Put(*p);
                continue;
            }
            const char escape = *++p;
            if (escape == 'u') {
                uint32_t point = 0;
                if (!JsonUnit(p + 1, end, &point)) return;
                p += 4;
                // A surrogate pair is one code point.
                uint32_t low = 0;
                if (point >= 0xD800 && point <= 0xDBFF && end - p > 2 && p[1] == '\\' &&
                    p[2] == 'u' && JsonUnit(p + 3, end, &low) && low >= 0xDC00 && low <= 0xDFFF) {
                    point = 0x10000 + ((point - 0xD800) << 10) + (low - 0xDC00);
                    p += 6;
                }
                // A zero or a lone surrogate names no path: the string is spoiled.
                if (point == 0 || (point >= 0xD800 && point <= 0xDFFF))
                    string.Put(0);
                else
                    string.PutUtf8(point);
                continue;
            }
            const char *from = "\"\\/bfnrt", *to = "\"\\/\b\f\n\r\t";
            const char *known = escape ? std::strchr(from, escape) : nullptr;
            string.Put(known ? to[known - from] : escape);
        }
        if (p >= end) return;
        p++;
        const char *after = p;
        while (after < end && IsSpace(*after)) after++;
        if (after < end && *after == ':') {
            afterKey = string.Is(name);
            p = after + 1;
        } else {
            if (afterKey) string.HandTo(visitor);
            afterKey = false;
        }
    }
}
