/*
 * Does the net's heavy arithmetic: adding and subtracting weight rows on an accumulator, and
 * multiplying two clamped accumulators by the output weights. Each job has a plain, an SSE2 and an
 * AVX2 form, and nnueUpdate and nnueOutputSum pick one by the simd value they are given. The forms
 * are meant to be interchangeable, so a change to the arithmetic of one has to be made in the
 * others. The vector loops have no tail for leftover units: n must be a multiple of 8 for SSE2 and
 * of 16 for AVX2.
 */
#include "eval/nnuekernels.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

// Output lanes are summed in 32 bits over blocks of this many units, then in 64: a lane then
// holds at most 256 / 8 products of two pairs, each pair within 2 x 255 x 32768.
constexpr int OUTPUT_BLOCK = 256;

void updatePlain(const std::int16_t* in, std::int16_t* out, int n, const std::int16_t* const* adds,
                 int addCount, const std::int16_t* const* subs, int subCount) {
    for (int j = 0; j < n; ++j) {
        // Summed as int and cut to 16 bits at the end, which gives the same result as wrapping at
        // each step: 32767 + 1 is stored as -32768.
        int v = in[j];
        for (int k = 0; k < addCount; ++k)
            v += adds[k][j];
        for (int k = 0; k < subCount; ++k)
            v -= subs[k][j];
        out[j] = std::int16_t(v); // wraps as the vector forms do
    }
}

// The first n weights belong to the side to move, the next n to the opponent. With qa 255 and
// weight 10, an accumulator value of 300 is clamped to 255 and adds 2550, or 650250 when squared;
// a negative value adds nothing.
std::int64_t outputPlain(const std::int16_t* us, const std::int16_t* them, const std::int16_t* weights, int n,
                         int qa, bool screlu) {
    std::int64_t sum = 0;
    for (int half = 0; half < 2; ++half) {
        const std::int16_t* acc = half == 0 ? us : them;
        const std::int16_t* w = weights + half * n;
        for (int j = 0; j < n; ++j) {
            // Held in 64 bits so that the squared product and the running sum are too: two
            // products of 255 x 255 x 32767 already exceed 32 bits.
            const std::int64_t c = std::clamp<int>(acc[j], 0, qa);
            sum += (screlu ? c * c : c) * w[j];
        }
    }
    return sum;
}

#if defined(__x86_64__) || defined(__i386__)

// Unaligned loads and stores throughout: MinGW does not align the stack for vector locals, and the
// accumulators' rows need no alignment of their own.
[[gnu::target("sse2")]] void updateSse2(const std::int16_t* in, std::int16_t* out, int n,
                                        const std::int16_t* const* adds, int addCount,
                                        const std::int16_t* const* subs, int subCount) {
    for (int j = 0; j < n; j += 8) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + j));
        for (int k = 0; k < addCount; ++k)
            v = _mm_add_epi16(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(adds[k] + j)));
        for (int k = 0; k < subCount; ++k)
            v = _mm_sub_epi16(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(subs[k] + j)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j), v);
    }
}

[[gnu::target("sse2")]] std::int64_t outputSse2(const std::int16_t* us, const std::int16_t* them,
                                                const std::int16_t* weights, int n, int qa, bool screlu) {
    // The comparisons below are signed 16-bit ones, so qa must not exceed 32767.
    const __m128i zero = _mm_setzero_si128(), top = _mm_set1_epi16(std::int16_t(qa));
    std::int64_t total = 0;
    for (int half = 0; half < 2; ++half) {
        const std::int16_t* acc = half == 0 ? us : them;
        const std::int16_t* w = weights + half * n;
        // With qa at most 255, a lane gathers 32 pair sums per block, at most 32 x 2 x 255 x 32768
        // = 534,773,760, well inside 32 bits.
        for (int block = 0; block < n; block += OUTPUT_BLOCK) {
            const int end = std::min(n, block + OUTPUT_BLOCK);
            __m128i sum = zero;
            for (int j = block; j < end; j += 8) {
                const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(acc + j));
                const __m128i c = _mm_min_epi16(_mm_max_epi16(x, zero), top);
                __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + j));
                // Multiplying c into the weight first lets the multiply-add below yield c x c x w.
                // A weight of 200 would break it: 255 x 200 = 51000 wraps to -14536, so
                // nnueOutputSum sends wide weights to the plain form.
                if (screlu) v = _mm_mullo_epi16(c, v); // exact: |c x w| <= 255 x 128
                sum = _mm_add_epi32(sum, _mm_madd_epi16(c, v));
            }
            std::int32_t lanes[4];
            _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes), sum);
            // The first lane is widened before the additions, so the whole line is summed in 64
            // bits.
            total += std::int64_t(lanes[0]) + lanes[1] + lanes[2] + lanes[3];
        }
    }
    return total;
}

// The target attribute allows AVX2 instructions here whatever the build's baseline, so this may
// only run on a processor that has them.
[[gnu::target("avx2")]] void updateAvx2(const std::int16_t* in, std::int16_t* out, int n,
                                        const std::int16_t* const* adds, int addCount,
                                        const std::int16_t* const* subs, int subCount) {
    for (int j = 0; j < n; j += 16) {
        __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + j));
        for (int k = 0; k < addCount; ++k)
            v = _mm256_add_epi16(v, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(adds[k] + j)));
        for (int k = 0; k < subCount; ++k)
            v = _mm256_sub_epi16(v, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(subs[k] + j)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + j), v);
    }
}

[[gnu::target("avx2")]] std::int64_t outputAvx2(const std::int16_t* us, const std::int16_t* them,
                                                const std::int16_t* weights, int n, int qa, bool screlu) {
    const __m256i zero = _mm256_setzero_si256(), top = _mm256_set1_epi16(std::int16_t(qa));
    std::int64_t total = 0;
    for (int half = 0; half < 2; ++half) {
        const std::int16_t* acc = half == 0 ? us : them;
        const std::int16_t* w = weights + half * n;
        for (int block = 0; block < n; block += OUTPUT_BLOCK) {
            const int end = std::min(n, block + OUTPUT_BLOCK);
            __m256i sum = zero;
            // Sixteen units a step make 16 steps per block, half as many additions per lane as
            // with SSE2.
            for (int j = block; j < end; j += 16) {
                const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(acc + j));
                const __m256i c = _mm256_min_epi16(_mm256_max_epi16(x, zero), top);
                __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w + j));
                // Exact under the same limit on the weights as in outputSse2.
                if (screlu) v = _mm256_mullo_epi16(c, v);
                sum = _mm256_add_epi32(sum, _mm256_madd_epi16(c, v));
            }
            std::int32_t lanes[8];
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(lanes), sum);
            for (std::int32_t lane : lanes)
                total += lane;
        }
    }
    return total;
}

#endif

} // namespace

const char* nnueSimdName(NnueSimd simd) {
    switch (simd) {
    case NNUE_SSE2:
        return "sse2";
    case NNUE_AVX2:
        return "avx2";
    default:
        return "plain";
    }
}

// Leaves simd untouched when no name matches. A match says nothing about whether this processor
// can run that form; nnueSimdSupported answers that.
bool parseNnueSimd(const char* text, NnueSimd& simd) {
    for (int i = 0; i < NNUE_SIMD_COUNT; ++i)
        if (std::strcmp(text, nnueSimdName(NnueSimd(i))) == 0) {
            simd = NnueSimd(i);
            return true;
        }
    return false;
}

bool nnueSimdSupported(NnueSimd simd) {
    if (simd == NNUE_PLAIN) return true;
#if defined(__x86_64__) || defined(__i386__)
    // Needed because nnueSimdInForce calls this during static initialisation, possibly before the
    // runtime has filled in the processor's features.
    __builtin_cpu_init();
    if (simd == NNUE_SSE2) return __builtin_cpu_supports("sse2");
    if (simd == NNUE_AVX2) return __builtin_cpu_supports("avx2");
#endif
    return false;
}

// Tries the widest form first; the plain one needs no check.
NnueSimd bestNnueSimd() {
    if (nnueSimdSupported(NNUE_AVX2)) return NNUE_AVX2;
    if (nnueSimdSupported(NNUE_SSE2)) return NNUE_SSE2;
    return NNUE_PLAIN;
}

// The update and output functions do not check support again, so a value stored here must have
// passed nnueSimdSupported.
NnueSimd nnueSimdInForce = bestNnueSimd();

// On other processor families every simd value ends in the plain form.
void nnueUpdate(NnueSimd simd, const std::int16_t* in, std::int16_t* out, int n,
                const std::int16_t* const* adds, int addCount, const std::int16_t* const* subs,
                int subCount) {
#if defined(__x86_64__) || defined(__i386__)
    if (simd == NNUE_AVX2) return updateAvx2(in, out, n, adds, addCount, subs, subCount);
    if (simd == NNUE_SSE2) return updateSse2(in, out, n, adds, addCount, subs, subCount);
#endif
    (void)simd;
    updatePlain(in, out, n, adds, addCount, subs, subCount);
}

std::int64_t nnueOutputSum(NnueSimd simd, const std::int16_t* us, const std::int16_t* them,
                           const std::int16_t* weights, int n, int qa, bool screlu, bool narrow) {
#if defined(__x86_64__) || defined(__i386__)
    // Without squaring there is no 16-bit c x w step, so the vector forms take any 16-bit weight;
    // with it they need narrow weights.
    if (!screlu || narrow) {
        if (simd == NNUE_AVX2) return outputAvx2(us, them, weights, n, qa, screlu);
        if (simd == NNUE_SSE2) return outputSse2(us, them, weights, n, qa, screlu);
    }
#endif
    (void)simd;
    (void)narrow;
    return outputPlain(us, them, weights, n, qa, screlu);
}
