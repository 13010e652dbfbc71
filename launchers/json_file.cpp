#include "launchers/json_file.h"

#include <jansson.h>

#include <cstddef>
#include <cstring>

#include "launchers/path_visitor.h"
#include "shared/file_text.h"

namespace {

void Walk(const json_t *node, const char *wanted, const char *nameKey, PathVisitor &visitor) {
    if (json_is_array(node)) {
        for (size_t i = 0; i < json_array_size(node); i++)
            Walk(json_array_get(node, i), wanted, nameKey, visitor);
        return;
    }
    if (!json_is_object(node)) return;
    const json_t *name = nameKey ? json_object_get(node, nameKey) : nullptr;
    // json_object_foreach's loop, with the const that its macro leaves out.
    for (void *at = json_object_iter(const_cast<json_t *>(node)); at;
         at = json_object_iter_next(const_cast<json_t *>(node), at)) {
        const char *key = json_object_iter_key(at);
        const json_t *value = json_object_iter_value(at);
        if (json_is_string(value) && std::strcmp(key, wanted) == 0)
            visitor.Visit(json_string_value(value),
                          json_is_string(name) ? json_string_value(name) : nullptr);
        else
            Walk(value, wanted, nameKey, visitor);
    }
}

// Whether the text nests its arrays and objects no deeper than a launcher's file may, counted
// outside its strings: where jansson's own limit is, it lets a file nest two thousand deep, which
// its walk here would follow as deep.
bool NestsWithinLimit(const char *text, size_t size) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < size; i++) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                i++;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > LauncherFileNesting) return false;
        } else if (c == ']' || c == '}') {
            depth--;
        }
    }
    return true;
}

} // namespace

void ReadJsonStrings(const char *text, size_t size, const char *key, PathVisitor &visitor,
                     const char *nameKey) {
    if (!NestsWithinLimit(text, size)) return;
    json_error_t error;
    json_t *root = json_loadb(text, size, 0, &error);
    if (!root) return;
    Walk(root, key, nameKey, visitor);
    json_decref(root);
}
