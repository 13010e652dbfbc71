// Arbitrary files through the YAML reader of the launchers' files (a Lutris game's, Bottles'):
// what it finds must be a string without a zero byte, read within the file.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>

#include "launchers/yaml_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::unique_ptr<char[]> text(new char[size]);
    if (size) std::memcpy(text.get(), data, size);
    const YamlFile yaml(text.get(), size);
    for (const char *found : {yaml.Scalar({"game", "prefix"}), yaml.Scalar({"game", "exe"}),
                              yaml.Scalar({"Path"}), yaml.Scalar({"custom_bottles_path"})})
        if (found) static_cast<void>(std::strlen(found));
    return 0;
}
