#include "core/PixelRows.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TORVANE_X86 1
#endif

namespace {

void Bgr24ToRgb32Plain(const uchar* in, quint32* out, int count) {
    for (int i = 0; i < count; ++i, in += 3)
        out[i] = 0xFF000000u | quint32(in[2]) << 16 | quint32(in[1]) << 8 | in[0];
}

void RepeatPixelsPlain(const quint32* pixels, const int* index, quint32* out, int count) {
    for (int i = 0; i < count; ++i)
        out[i] = pixels[index[i]];
}

#ifdef TORVANE_X86
// Four pixels per shuffle. Each load reads 16 bytes for the 12 it uses, so
// the last pixels are left to the plain loop to stay inside the row.
__attribute__((target("ssse3"))) void Bgr24ToRgb32Shuffled(const uchar* in, quint32* out, int count) {
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    int i = 0;
    for (; i + 6 <= count; i += 4, in += 12) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_or_si128(_mm_shuffle_epi8(bytes, spread), opaque));
    }
    Bgr24ToRgb32Plain(in, out + i, count - i);
}

// Eight pixels per shuffle: the low half takes bytes 0-11 of the first load,
// the high half bytes 12-23 from a load that starts at byte 8, so every byte
// read is used.
__attribute__((target("avx2"))) void Bgr24ToRgb32Wide(const uchar* in, quint32* out, int count) {
    const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, //
                                            4, 5, 6, -1, 7, 8, 9, -1, 10, 11, 12, -1, 13, 14, 15, -1);
    const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    int i = 0;
    for (; i + 8 <= count; i += 8, in += 24) {
        const __m256i bytes =
            _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in))),
                                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 8)), 1);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                            _mm256_or_si256(_mm256_shuffle_epi8(bytes, spread), opaque));
    }
    Bgr24ToRgb32Plain(in, out + i, count - i);
}

// Eight pixels per permutation: as the index rises by at most one per step,
// the eight it picks lie among the eight pixels from the first one on.
__attribute__((target("avx2"))) void RepeatPixelsWide(const quint32* pixels, int available, const int* index,
                                                      quint32* out, int count) {
    int i = 0;
    for (; i + 8 <= count && index[i] + 8 <= available; i += 8) {
        const __m256i at = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(index + i));
        const __m256i values = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels + index[i]));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                            _mm256_permutevar8x32_epi32(values, _mm256_sub_epi32(at, _mm256_set1_epi32(index[i]))));
    }
    RepeatPixelsPlain(pixels, index + i, out + i, count - i);
}

// Asked on first use, after the start-up code has read what the processor has.
bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

bool HasSsse3() {
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}
#endif

} // namespace

void Bgr24ToRgb32(const uchar* in, quint32* out, int count) {
#ifdef TORVANE_X86
    if (HasAvx2())
        return Bgr24ToRgb32Wide(in, out, count);
    if (HasSsse3())
        return Bgr24ToRgb32Shuffled(in, out, count);
#endif
    Bgr24ToRgb32Plain(in, out, count);
}

void Rgb32ToBgr24(const quint32* in, uchar* out, int count) {
    for (int i = 0; i < count; ++i, out += 3) {
        out[0] = static_cast<uchar>(in[i]);
        out[1] = static_cast<uchar>(in[i] >> 8);
        out[2] = static_cast<uchar>(in[i] >> 16);
    }
}

void RepeatPixels(const quint32* pixels, int available, const int* index, quint32* out, int count) {
#ifdef TORVANE_X86
    if (HasAvx2())
        return RepeatPixelsWide(pixels, available, index, out, count);
#endif
    Q_UNUSED(available);
    RepeatPixelsPlain(pixels, index, out, count);
}

void PrefetchBytes(const uchar* from, qsizetype count) {
    for (qsizetype offset = 0; offset < count; offset += 64)
        __builtin_prefetch(from + offset);
}
