// The net's two loops, in three forms: plain C++, SSE2 and AVX2. The program is built for the
// baseline processor; the wider forms are compiled for their instruction sets function by function
// and chosen at start-up from what the processor reports, so that no processor meets an instruction
// it lacks. Every form gives the same integers: the i16 sums wrap alike, and the output is summed in
// lanes that cannot overflow and then in 64 bits.
#pragma once

#include <cstdint>

enum NnueSimd { NNUE_PLAIN = 0, NNUE_SSE2 = 1, NNUE_AVX2 = 2 };
constexpr int NNUE_SIMD_COUNT = 3;

// "plain", "sse2", "avx2".
const char* nnueSimdName(NnueSimd simd);
// The path of a name (as nnueSimdName gives it); false for any other text.
bool parseNnueSimd(const char* text, NnueSimd& simd);
// Whether the processor runs a path (the plain one always).
bool nnueSimdSupported(NnueSimd simd);
// The widest path the processor runs.
NnueSimd bestNnueSimd();
// The path evaluators are made with: bestNnueSimd() until a switch forces another.
extern NnueSimd nnueSimdInForce;

// out[j] = in[j] + the adds' [j] - the subs' [j] for j below n (a multiple of 16), wrapping as i16.
// out may be in.
void nnueUpdate(NnueSimd simd, const std::int16_t* in, std::int16_t* out, int n,
                const std::int16_t* const* adds, int addCount, const std::int16_t* const* subs, int subCount);

// sum over j < n of f(clamp(us[j], 0, qa)) x weights[j] + f(clamp(them[j], 0, qa)) x weights[n + j],
// f the identity (CReLU) or the square (SCReLU). narrow: every weight within +-128 (SCReLU's fast
// path needs it; otherwise the plain loop computes the sum). qa is at most 255.
std::int64_t nnueOutputSum(NnueSimd simd, const std::int16_t* us, const std::int16_t* them,
                           const std::int16_t* weights, int n, int qa, bool screlu, bool narrow);
