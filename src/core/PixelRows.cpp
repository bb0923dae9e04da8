#include "core/PixelRows.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

void Bgr24ToRgb32Plain(const uchar* in, quint32* out, int count) {
    for (int i = 0; i < count; ++i, in += 3)
        out[i] = 0xFF000000u | quint32(in[2]) << 16 | quint32(in[1]) << 8 | in[0];
}

#if defined(__x86_64__) || defined(__i386__)
// Four pixels per shuffle: the 24-bit row of a view is the largest part of
// composing it at zoom 1. Each load reads 16 bytes for the 12 it uses, so the
// last pixels are left to the plain loop to stay inside the row.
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
#endif

} // namespace

void Bgr24ToRgb32(const uchar* in, quint32* out, int count) {
#if defined(__x86_64__) || defined(__i386__)
    static const bool shuffles = __builtin_cpu_supports("ssse3");
    if (shuffles) {
        Bgr24ToRgb32Shuffled(in, out, count);
        return;
    }
#endif
    Bgr24ToRgb32Plain(in, out, count);
}
