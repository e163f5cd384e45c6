#include "plan_text.h"

#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define MIRVEL_SSE2 1
#endif
#if defined(_MSC_VER)
#include <intrin.h>
#endif

namespace mirvel {

namespace {

bool markerAt(std::string_view page, std::size_t pos, std::string_view marker) {
    return page.size() - pos >= marker.size() &&
           std::memcmp(page.data() + pos, marker.data(), marker.size()) == 0;
}

int firstBit(unsigned mask) {
#if defined(_MSC_VER)
    unsigned long i;
    _BitScanForward(&i, mask);
    return int(i);
#else
    return __builtin_ctz(mask);
#endif
}

// Calls `visit(pos)` for every "<!" in the page, in order, until it returns
// true. Both markers start with it, and it is rare in HTML: a comment or the
// doctype. Sixteen bytes are tested at a time.
template <class Visit> void forEachCommentStart(std::string_view page, Visit visit) {
    const char* const data = page.data();
    std::size_t i = 0;
#ifdef MIRVEL_SSE2
    const __m128i lt = _mm_set1_epi8('<');
    const __m128i bang = _mm_set1_epi8('!');
    for (; i + 17 <= page.size(); i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + 1));
        unsigned mask = unsigned(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, lt), _mm_cmpeq_epi8(b, bang))));
        while (mask) {
            if (visit(i + std::size_t(firstBit(mask))))
                return;
            mask &= mask - 1;
        }
    }
#endif
    for (; i + 1 < page.size(); ++i)
        if (data[i] == '<' && data[i + 1] == '!' && visit(i))
            return;
}

} // namespace

std::string_view cutSection(std::string_view page) {
    std::size_t begin = std::string_view::npos;
    std::string_view section;
    // One pass up to the first end marker: a section needs a begin marker
    // before it.
    forEachCommentStart(page, [&](std::size_t pos) {
        if (begin == std::string_view::npos && markerAt(page, pos, kBeginMarker)) {
            begin = pos;
            return false;
        }
        if (!markerAt(page, pos, kEndMarker))
            return false;
        if (begin != std::string_view::npos)
            section = page.substr(begin, pos - begin);
        return true;
    });
    return section;
}

void toPlanDocument(std::string& page) {
    const std::string_view section = cutSection(page);
    if (section.empty()) {
        page.assign(kEmptyPlanPage);
        return;
    }
    constexpr std::string_view head = "<html><body>";
    constexpr std::string_view tail = "</body></html>";
    const std::size_t begin = std::size_t(section.data() - page.data());
    const std::size_t length = section.size();
    page.resize(begin + length);
    page.replace(0, begin, head);
    page.append(tail);
}

void joinLinesCrLf(std::string_view text, std::string& out) {
    const std::size_t n = text.size();
    if (n == 0) {
        out.clear();
        return;
    }
    // Written through a pointer into the string's own bytes. The string keeps
    // its length from the last call, so growing it zero-fills only the part
    // this text needs beyond the last one.
    std::size_t room = n + n / 16 + 64;
    if (out.size() < room)
        out.resize(room);
    char* o = out.data();
    char* limit = o + out.size() - 18;
    auto grow = [&] {
        const std::size_t at = std::size_t(o - out.data());
        out.resize(out.size() * 2);
        o = out.data() + at;
        limit = out.data() + out.size() - 18;
    };
    const char* p = text.data();
    const char* const end = p + n;
#ifdef MIRVEL_SSE2
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    // Sixteen bytes at a time: a block is stored whole and the write position
    // moves on only up to its first line break, which becomes CR LF.
    while (end - p >= 16) {
        if (o > limit)
            grow();
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o), v);
        const unsigned mask =
            unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf))));
        if (mask == 0) {
            p += 16;
            o += 16;
            continue;
        }
        const int k = firstBit(mask);
        p += k;
        o += k;
        o[0] = '\r';
        o[1] = '\n';
        o += 2;
        p += (*p == '\r' && p + 1 < end && p[1] == '\n') ? 2 : 1;
    }
#endif
    for (; p < end; ++p) {
        if (o > limit)
            grow();
        if (*p != '\r' && *p != '\n') {
            *o++ = *p;
            continue;
        }
        *o++ = '\r';
        *o++ = '\n';
        if (*p == '\r' && p + 1 < end && p[1] == '\n')
            ++p;
    }
    if (end[-1] != '\r' && end[-1] != '\n') {
        *o++ = '\r';
        *o++ = '\n';
    }
    out.resize(std::size_t(o - out.data()));
}

} // namespace mirvel
