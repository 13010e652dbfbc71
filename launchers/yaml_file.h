// The YAML files of the launchers that keep their settings in YAML (a Lutris game's file, Bottles'
// data.yml and placeholder.yml), read with libyaml, the C library under PyYAML, which writes them:
// every form of scalar that PyYAML writes (plain, quoted, non-ASCII escaped as \uXXXX, a long
// value folded over lines) reads back as the text that was written.
#pragma once

#include <yaml.h>

#include <cstddef>
#include <initializer_list>

class YamlFile {
  public:
    // Parses the first document of the text; nothing where it nests deeper than a launcher's file
    // may (LauncherFileNesting).
    YamlFile(const char *text, size_t size);
    ~YamlFile();
    YamlFile(const YamlFile &) = delete;
    YamlFile &operator=(const YamlFile &) = delete;

    // The scalar that the mapping keys lead to from the top, in UTF-8; null where the text is not
    // YAML, a key is missing, the node is not a scalar or is null, or it holds a zero byte.
    const char *Scalar(std::initializer_list<const char *> keys) const;

  private:
    mutable yaml_document_t document_;
    bool loaded_ = false;
};
