#include "launchers/yaml_file.h"

#include <yaml.h>

#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "shared/file_text.h"

namespace {

// The text of a scalar node, or null; also for a plain scalar that YAML reads as null.
const char *ScalarText(const yaml_node_t *node) {
    if (!node || node->type != YAML_SCALAR_NODE) return nullptr;
    const char *text = reinterpret_cast<const char *>(node->data.scalar.value);
    if (std::strlen(text) != node->data.scalar.length) return nullptr;
    if (node->data.scalar.style == YAML_PLAIN_SCALAR_STYLE) {
        for (const char *null : {"", "~", "null", "Null", "NULL"})
            if (std::strcmp(text, null) == 0) return nullptr;
    }
    return text;
}

// Whether the text nests its mappings and sequences no deeper than a launcher's file may, read as
// events, which stop at the first one deeper: libyaml keeps no limit of its own, and loads a file
// nested a hundred thousand deep for half a minute.
bool NestsWithinLimit(const char *text, size_t size) {
    yaml_parser_t parser;
    if (!yaml_parser_initialize(&parser)) return false;
    yaml_parser_set_input_string(&parser, reinterpret_cast<const unsigned char *>(text), size);
    int depth = 0;
    bool within = true;
    for (bool going = true; going && within;) {
        yaml_event_t event;
        if (!yaml_parser_parse(&parser, &event)) break;
        switch (event.type) {
        case YAML_SEQUENCE_START_EVENT:
        case YAML_MAPPING_START_EVENT:
            within = ++depth <= LauncherFileNesting;
            break;
        case YAML_SEQUENCE_END_EVENT:
        case YAML_MAPPING_END_EVENT:
            depth--;
            break;
        case YAML_STREAM_END_EVENT:
            going = false;
            break;
        default:
            break;
        }
        yaml_event_delete(&event);
    }
    yaml_parser_delete(&parser);
    return within;
}

} // namespace

YamlFile::YamlFile(const char *text, size_t size) {
    if (!NestsWithinLimit(text, size)) return;
    yaml_parser_t parser;
    if (!yaml_parser_initialize(&parser)) return;
    yaml_parser_set_input_string(&parser, reinterpret_cast<const unsigned char *>(text), size);
    loaded_ = yaml_parser_load(&parser, &document_) != 0;
    yaml_parser_delete(&parser);
}

YamlFile::~YamlFile() {
    if (loaded_) yaml_document_delete(&document_);
}

const char *YamlFile::Scalar(std::initializer_list<const char *> keys) const {
    if (!loaded_) return nullptr;
    const yaml_node_t *node = yaml_document_get_root_node(&document_);
    for (const char *key : keys) {
        if (!node || node->type != YAML_MAPPING_NODE) return nullptr;
        const yaml_node_t *found = nullptr;
        for (const yaml_node_pair_t *pair = node->data.mapping.pairs.start;
             pair < node->data.mapping.pairs.top; pair++) {
            const char *name = ScalarText(yaml_document_get_node(&document_, pair->key));
            // The last of a key written twice, as PyYAML reads it.
            if (name && std::strcmp(name, key) == 0)
                found = yaml_document_get_node(&document_, pair->value);
        }
        node = found;
    }
    return ScalarText(node);
}
