// Steam's KeyValues text (libraryfolders.vdf, config.vdf, appmanifest_*.acf), read whole, in place
// and without allocating: keys and values quoted ("...", with the escapes of \n, \t, \v, \b, \r,
// \f, \a, \\, \?, \" and \') or bare (up to white space, a quote or a brace), blocks in braces,
// comments from // to the end of the line, and a conditional such as [$WIN32] after a value or a
// key, which is passed over. #include and #base lines are a key and its value like any other:
// nothing is read besides. No library of Debian's reads this format.
#pragma once

#include <cstddef>

class KeyValuesVisitor {
  public:
    // A value and the keys that lead to it: keys[0] is the outermost block's, keys[count - 1] the
    // value's own. A key too long for the reader is given as null, which matches no name.
    virtual void Value(const char *const *keys, size_t count, const char *value) = 0;

  protected:
    ~KeyValuesVisitor() = default;
};

// Hands each value of the text, in order, to visitor. A value too long for a path is passed over.
// The reading stops where the text breaks the format (a quote that does not close, a brace that
// does not match), after the values before it.
void ReadKeyValues(const char *text, size_t size, KeyValuesVisitor &visitor);

// Whether a key is name, without regard to ASCII letter case, as Steam compares keys.
bool KeyIs(const char *key, const char *name);
