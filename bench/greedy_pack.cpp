
/*
 * Packs bytes greedily. At each position it walks a chain of earlier positions that share a hash
 * of the next three bytes, keeps the longest match within Window bytes, and otherwise tries a
 * two-byte match up to 255 back, or emits a literal. The tokens then go to EncodeTokens. head
 * holds the newest position for each 16-bit hash and previous links each position to the older
 * one, so chains run newest first as long as insert sees every consumed position in order.
 */
#include "bench/greedy_pack.h"
#include <cstddef>

#include "payload/format.h"
#include "tools/pack/encode.h"
#include "tools/pack/optimal_parse.h"

namespace {

constexpr int32_t Window = 4096;
constexpr int32_t ChainLimit = 256; // positions tried per hash chain, as such packers did

} // namespace

std::vector<uint8_t> GreedyPack(const std::vector<uint8_t> &input) {
    const int32_t size = int32_t(input.size());
    // head starts at -1 in all 65536 slots, and -1 ends a chain.
    std::vector<int32_t> head(1 << 16, -1), previous(size_t(size), -1);
    auto hash = [&](int32_t i) {
        return (input[size_t(i)] << 8 ^ input[size_t(i) + 1] * 31 ^ input[size_t(i) + 2] * 7) &
               0xFFFF;
    };
    auto insert = [&](int32_t i) {
        // The hash reads bytes i+1 and i+2, so the last two positions are never inserted.
        if (i + 2 >= size) return;
        const int h = hash(i);
        previous[size_t(i)] = head[size_t(h)];
        head[size_t(h)] = i;
    };
    std::vector<Token> tokens;
    for (int32_t i = 0; i < size;) {
        int32_t bestLength = 1, bestDistance = 0;
        if (i + 2 < size) {
            int chain = 0;
            // The walk stops at the chain's end, past Window bytes back, or after ChainLimit
            // positions; a hash collision only yields a short or zero length from the comparison.
            for (int32_t j = head[size_t(hash(i))]; j >= 0 && i - j <= Window && chain < ChainLimit;
                 j = previous[size_t(j)], chain++) {
                int32_t n = 0;
                while (i + n < size && n < LongRefMaxLength &&
                       input[size_t(j + n)] == input[size_t(i + n)])
                    n++;
                // Strictly longer only, so on a tie the nearer match, met first, wins.
                if (n > bestLength) bestLength = n, bestDistance = i - j;
            }
        }
        // Two bytes are worth a NearRef or a ByteRef close by; further back they cost more than
        // literals.
        if (bestLength < 2 || (bestLength < 4 && bestDistance > ByteRefMaxDistance))
            bestLength = 1, bestDistance = 0;
        // Two-byte fallback, nearest distance first: for "abXab" at i=3, d=3 matches and gives
        // length 2, distance 3.
        if (bestLength == 1 && i >= 1 && i + 1 < size) {
            for (int32_t d = 1; d <= 255 && d <= i; d++) {
                if (input[size_t(i - d)] == input[size_t(i)] &&
                    input[size_t(i - d + 1)] == input[size_t(i + 1)]) {
                    bestLength = 2, bestDistance = d;
                    break;
                }
            }
        }
        // {1, 0} stands for a literal.
        tokens.push_back({bestLength, bestDistance});
        for (int32_t k = 0; k < bestLength; k++) insert(i + k);
        i += bestLength;
    }
    return EncodeTokens(input.data(), tokens);
}
