// olvan-test-records: writes the small records of the tests, sound and broken ones, into a folder,
// each with the sum that the build would store beside it (payload/sum.h), made from what it was
// meant to hold.
//
//   olvan-test-records FOLDER
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "payload/record.h"
#include "payload/sum.h"
#include "shared/little_endian.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Record(uint32_t compressedLength, int32_t stamp, const Bytes &stream) {
    Bytes record(PayloadHeaderSize + stream.size());
    WriteLe32(record.data(), compressedLength);
    WriteLe32(record.data() + 4, uint32_t(stamp));
    std::copy(stream.begin(), stream.end(), record.begin() + PayloadHeaderSize);
    return record;
}

Bytes Record(int32_t stamp, const Bytes &stream) {
    return Record(uint32_t(stream.size()), stamp, stream);
}

// A literal, then LongRefs of 65,537 bytes at distance 1: 1 + 22 * 65,537 bytes, past the
// decoder's 1,400,000.
Bytes PastTheBuffer() {
    Bytes stream = {0x01, 0x41};
    for (int i = 0; i < 22; i++) {
        if ((i + 1) % 8 == 0) stream.push_back(0x00);
        stream.insert(stream.end(), {0x7F, 0xFF, 0xFF, 0x01, 0x00});
    }
    return stream;
}

Bytes SumFile(const std::string &meant, int32_t stamp) {
    uint8_t sum[PayloadSumSize];
    WritePayloadSum(
        ::SumOf(reinterpret_cast<const uint8_t *>(meant.data()), uint32_t(meant.size()), stamp),
        sum);
    return Bytes(sum, sum + sizeof sum);
}

bool WriteFile(const std::string &path, const Bytes &bytes) {
    std::FILE *file = std::fopen(path.c_str(), "wb");
    bool written = file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (file) written = std::fclose(file) == 0 && written;
    if (!written) std::fprintf(stderr, "olvan-test-records: cannot write %s\n", path.c_str());
    return written;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fputs("usage: olvan-test-records FOLDER\n", stderr);
        return 2;
    }
    const struct {
        const char *name;
        Bytes record;
        Bytes sum; // none for a record stored without one
    } records[] = {
        // Sound ones.
        {"EMPTY", Record(971424710, {}), SumFile("", 971424710)},
        {"NEGSTAMP", Record(-1, {0x0F, 'A', '\n', 'B', '\n'}), SumFile("A\nB\n", -1)},
        {"LINES", Record(1000000000, {0x1F, 'a', '\r', '\n', 'b', '\n'}),
         SumFile("a\r\nb\n", 1000000000)},
        // Broken ones: a LongRef cut short, a distance before the output's start, a
        // compressedLength past the record, a stream past 1,400,000 bytes, a record shorter than
        // its header; each with the sum of what it was meant to hold.
        {"CUT", Record(971424710, {0x01, 0x41, 0x7F, 0xFF}), SumFile("AAAA", 971424710)},
        {"BEFORE", Record(971424710, {0x01, 0x41, 0x82}), SumFile("AAA", 971424710)},
        {"PAST", Record(100, 971424710, {0x01, 0x41, 0x80, 0x01}), SumFile("AAA", 971424710)},
        {"HUGE", Record(971424710, PastTheBuffer()), SumFile("A", 971424710)},
        {"SHORT", {0x00, 0x00, 0x00, 0x00, 0x01}, SumFile("", 0)},
        // Sound records that are not what their sum says: another stamp, other bytes, no sum.
        {"RESTAMPED", Record(1000000001, {0x1F, 'a', '\r', '\n', 'b', '\n'}),
         SumFile("a\r\nb\n", 1000000000)},
        {"CHANGED", Record(1000000000, {0x1F, 'a', '\r', '\n', 'c', '\n'}),
         SumFile("a\r\nb\n", 1000000000)},
        {"UNSUMMED", Record(1000000000, {0x1F, 'a', '\r', '\n', 'b', '\n'}), {}},
    };
    for (const auto &r : records) {
        const std::string base = std::string(argv[1]) + "/" + r.name;
        if (!WriteFile(base + ".PCK", r.record) ||
            (!r.sum.empty() && !WriteFile(base + ".SUM", r.sum)))
            return 1;
    }
    return 0;
}
