#include "launchers/keyvalues.h"

#include <climits>
#include <cstddef>
#include <cstring>

#include "shared/ascii.h"

namespace {

constexpr size_t MaxDepth = 32;
constexpr size_t KeyRoom = 256;

enum class Token { End, String, Open, Close, Conditional, Broken };

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

class Tokenizer {
  public:
    Tokenizer(const char *text, size_t size) : p_(text), end_(text + size) {
        // A byte order mark before the first key.
        if (size >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0) p_ += 3;
    }

    // The next token. A string's text goes into out, which has room bytes; *fits tells whether it
    // all did.
    Token Next(char *out, size_t room, bool *fits) {
        SkipSpaceAndComments();
        if (p_ == end_) return Token::End;
        const char c = *p_;
        if (c == '{' || c == '}') {
            p_++;
            return c == '{' ? Token::Open : Token::Close;
        }
        if (c == '[') {
            while (p_ < end_ && *p_ != ']' && *p_ != '\n') p_++;
            if (p_ == end_ || *p_ != ']') return Token::Broken;
            p_++;
            return Token::Conditional;
        }
        size_t length = 0;
        *fits = true;
        auto put = [&](char byte) {
            if (length + 1 < room)
                out[length++] = byte;
            else
                *fits = false;
        };
        if (c == '"') {
            for (p_++; p_ < end_ && *p_ != '"'; p_++) {
                if (*p_ != '\\' || p_ + 1 == end_) {
                    put(*p_);
                    continue;
                }
                const char escaped = *++p_;
                const char *from = "ntvbrfa\\?\"'", *to = "\n\t\v\b\r\f\a\\?\"'";
                if (const char *known = std::strchr(from, escaped)) {
                    put(to[known - from]);
                } else {
                    // An escape that Steam does not know stays as it is written.
                    put('\\');
                    put(escaped);
                }
            }
            if (p_ == end_) return Token::Broken;
            p_++;
        } else {
            for (; p_ < end_ && !IsSpace(*p_) && *p_ != '"' && *p_ != '{' && *p_ != '}'; p_++)
                put(*p_);
        }
        out[length] = 0;
        // A zero byte makes the text shorter than it was: it names nothing.
        if (std::strlen(out) != length) *fits = false;
        return Token::String;
    }

  private:
    void SkipSpaceAndComments() {
        for (;;) {
            while (p_ < end_ && IsSpace(*p_)) p_++;
            if (end_ - p_ < 2 || p_[0] != '/' || p_[1] != '/') return;
            while (p_ < end_ && *p_ != '\n') p_++;
        }
    }

    const char *p_;
    const char *const end_;
};

} // namespace

void ReadKeyValues(const char *text, size_t size, KeyValuesVisitor &visitor) {
    Tokenizer tokens(text, size);
    char keys[MaxDepth][KeyRoom];
    const char *path[MaxDepth];
    char value[PATH_MAX];
    size_t depth = 0;
    for (;;) {
        bool fits = false;
        Token token = tokens.Next(keys[depth], sizeof keys[depth], &fits);
        if (token == Token::Conditional) continue; // of the value or the block before
        if (token == Token::Close && depth > 0) {
            depth--;
            continue;
        }
        if (token != Token::String) return;
        path[depth] = fits ? keys[depth] : nullptr;

        do token = tokens.Next(value, sizeof value, &fits);
        while (token == Token::Conditional);
        if (token == Token::String) {
            if (fits) visitor.Value(path, depth + 1, value);
        } else if (token == Token::Open && depth + 1 < MaxDepth) {
            depth++;
        } else {
            return;
        }
    }
}

bool KeyIs(const char *key, const char *name) {
    return key && SameIgnoringAsciiCase(key, name);
}
