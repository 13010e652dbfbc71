// olvan-bench: the decoder, the packer and their rivals, side by side on the same files.
//
//   olvan-bench --input NAME=PATH [--input NAME=PATH ...] [Google Benchmark flags]
//
// Decode/CODEC/NAME: expanding the file's stream of that codec (olvan, zlib-9, lz4hc-12) and a
// memcpy of the same bytes, the limit; bytes_per_second counts output bytes.
// Pack/CODEC/NAME: packing the file (olvan: the optimal packer with its check; greedy-4k: the
// baseline; zlib-9; lz4hc-12); the counter stream_bytes is the result's size.
#include <lz4.h>
#include <lz4hc.h>
#include <zlib.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bench/greedy_pack.h"
#include "payload/expand.h"
#include "payload/record.h"
#include "tools/pack/files.h"
#include "tools/pack/pack.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Packs with PackPayload and cuts off the first PayloadHeaderSize bytes of the record, leaving the
// stream that ExpandPayload is timed on; a failed pack ends the run with status 1.
Bytes OlvanStream(const Bytes &data) {
    Bytes record;
    std::string error;
    if (!PackPayload(data, 0, &record, &error)) {
        std::fprintf(stderr, "olvan-bench: %s\n", error.c_str());
        std::exit(1);
    }
    return Bytes(record.begin() + PayloadHeaderSize, record.end());
}

// compressBound gives the largest size level 9 can need, compress2 overwrites size with the length
// written, and resize trims to it.
Bytes ZlibStream(const Bytes &data) {
    uLongf size = compressBound(uLong(data.size()));
    Bytes out(size);
    compress2(out.data(), &size, data.data(), uLong(data.size()), 9);
    out.resize(size);
    return out;
}

// LZ4_compress_HC at level 12 returns the bytes written, which becomes the size.
Bytes Lz4Stream(const Bytes &data) {
    Bytes out(size_t(LZ4_compressBound(int(data.size()))));
    out.resize(size_t(LZ4_compress_HC(reinterpret_cast<const char *>(data.data()),
                                      reinterpret_cast<char *>(out.data()), int(data.size()),
                                      int(out.size()), 12)));
    return out;
}

// Each codec's stream is built once in main, so packing never falls inside a Decode timing.
struct Input {
    std::string name;
    Bytes data, olvan, zlib, lz4;
};

// Register's benchmarks hold references into this vector, so every input must be pushed before the
// first Register call; a later push could reallocate it.
std::vector<Input> Inputs;
// The shared output for zlib, lz4 and memcpy, ExpandBufferSize bytes: a decode that yields any
// count other than the file's size is skipped as "wrong size".
Bytes Output(ExpandBufferSize);

void Register(const Input &in) {
    const int64_t size = int64_t(in.data.size());
    // One benchmark per codec: 15 repetitions of at least 0.2 s each, reported only as aggregates,
    // with a "min" statistic added over the repetitions.
    auto decode = [&](const char *codec, auto expand) {
        benchmark::RegisterBenchmark((std::string("Decode/") + codec + "/" + in.name).c_str(),
                                     [&, size, expand](benchmark::State &state) {
                                         for (auto _ : state) {
                                             const int64_t n = expand();
                                             if (n != size) state.SkipWithError("wrong size");
                                             benchmark::DoNotOptimize(n);
                                             benchmark::ClobberMemory();
                                         }
                                         // bytes_per_second thus counts output bytes: 400
                                         // iterations of a 1 MiB file count 400 MiB.
                                         state.SetBytesProcessed(state.iterations() * size);
                                     })
            ->Repetitions(15)
            ->ReportAggregatesOnly(true)
            ->ComputeStatistics(
                "min",
                [](const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); })
            ->MinTime(0.2);
    };
    // ExpandPayload writes into ExpandBuffer rather than Output.
    decode("olvan", [&] {
        return int64_t(ExpandPayload(ExpandBuffer, in.olvan.data(), int32_t(in.olvan.size())));
    });
    decode("zlib-9", [&] {
        // n enters as Output's capacity and leaves as the length uncompress wrote.
        uLongf n = uLongf(Output.size());
        uncompress(Output.data(), &n, in.zlib.data(), uLong(in.zlib.size()));
        return int64_t(n);
    });
    decode("lz4hc-12", [&] {
        return int64_t(LZ4_decompress_safe(reinterpret_cast<const char *>(in.lz4.data()),
                                           reinterpret_cast<char *>(Output.data()),
                                           int(in.lz4.size()), int(Output.size())));
    });
    // Returns the file's size itself, so this limit is never skipped.
    decode("memcpy", [&, size] {
        std::memcpy(Output.data(), in.data.data(), in.data.size());
        return size;
    });

    // Each pack runs once per repetition, three times, reported in milliseconds with its minimum;
    // stream_bytes is the last result's size.
    auto pack = [&](const char *codec, auto packer) {
        benchmark::RegisterBenchmark((std::string("Pack/") + codec + "/" + in.name).c_str(),
                                     [&, packer](benchmark::State &state) {
                                         size_t streamSize = 0;
                                         for (auto _ : state) streamSize = packer().size();
                                         state.counters["stream_bytes"] = double(streamSize);
                                     })
            ->Iterations(1)
            ->Repetitions(3)
            ->ReportAggregatesOnly(true)
            ->ComputeStatistics(
                "min",
                [](const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); })
            ->Unit(benchmark::kMillisecond);
    };
    // Times all of OlvanStream, header copy included.
    pack("olvan", [&] { return OlvanStream(in.data); });
    pack("greedy-4k", [&] { return GreedyPack(in.data); });
    pack("zlib-9", [&] { return ZlibStream(in.data); });
    pack("lz4hc-12", [&] { return Lz4Stream(in.data); });
}

} // namespace

// Takes each --input NAME=PATH pair out of argv and hands the rest to Google Benchmark; a trailing
// --input with no value goes to it as well. A pair without '=' or an unreadable file ends with
// status 2.
int main(int argc, char **argv) {
    std::vector<char *> rest = {argv[0]};
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--input") == 0 && i + 1 < argc) {
            const std::string argument = argv[++i];
            const size_t eq = argument.find('=');
            Input in;
            in.name = argument.substr(0, eq);
            std::string error;
            if (eq == std::string::npos ||
                !ReadWholeFile(argument.substr(eq + 1), &in.data, &error)) {
                std::fprintf(stderr, "olvan-bench: bad input %s %s\n", argument.c_str(),
                             error.c_str());
                return 2;
            }
            in.olvan = OlvanStream(in.data);
            in.zlib = ZlibStream(in.data);
            in.lz4 = Lz4Stream(in.data);
            Inputs.push_back(std::move(in));
        } else {
            rest.push_back(argv[i]);
        }
    }
    // Registering only after the loop keeps the references into Inputs valid.
    for (const Input &in : Inputs) Register(in);
    int count = int(rest.size());
    // Initialize may remove the flags it consumes, updating count.
    benchmark::Initialize(&count, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
