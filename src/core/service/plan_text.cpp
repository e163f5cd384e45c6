#include "service/plan_text.h"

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

// Visits every "<!" from `from` on, in order, until `visit` returns true,
// and returns that place (or npos). Both markers start with it, and it is
// rare in HTML: a comment or the doctype. Sixteen bytes are tested at a
// time. With a `shift`, every byte passed moves that many places towards the
// front; a block is tested before it is stored, so a visit never reads a
// moved byte.
template <class Visit>
std::size_t scanCommentStarts(std::string& page, std::size_t from, std::size_t shift, Visit visit) {
    char* const data = page.data();
    const std::size_t n = page.size();
    std::size_t i = from;
#ifdef MIRVEL_SSE2
    const __m128i lt = _mm_set1_epi8('<');
    const __m128i bang = _mm_set1_epi8('!');
    for (; i + 17 <= n; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + 1));
        unsigned mask = unsigned(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, lt), _mm_cmpeq_epi8(b, bang))));
        for (; mask; mask &= mask - 1) {
            const std::size_t pos = i + std::size_t(firstBit(mask));
            if (visit(pos)) {
                if (shift)
                    std::memmove(data + i - shift, data + i, pos - i);
                return pos;
            }
        }
        if (shift)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(data + i - shift), a);
    }
#endif
    for (; i < n; ++i) {
        if (data[i] == '<' && i + 1 < n && data[i + 1] == '!' && visit(i))
            return i;
        if (shift)
            data[i - shift] = data[i];
    }
    return std::string_view::npos;
}

constexpr std::string_view kHead = "<html><body>";
constexpr std::string_view kTail = "</body></html>";

} // namespace

void toPlanDocument(std::string& page) {
    // The begin marker must come before any end marker.
    std::size_t begin = scanCommentStarts(page, 0, 0, [&](std::size_t pos) {
        return markerAt(page, pos, kBeginMarker) || markerAt(page, pos, kEndMarker);
    });
    if (begin != std::string_view::npos && !markerAt(page, begin, kBeginMarker))
        begin = std::string_view::npos;
    if (begin == std::string_view::npos) {
        page.assign(kEmptyPlanPage);
        return;
    }
    // In place: the section moves behind the head during the search for its
    // end, so a refresh of a large page passes over it once and allocates
    // nothing new. A section that starts too early for the head gets room.
    if (begin < kHead.size()) {
        page.insert(0, kHead.size() - begin, ' ');
        begin = kHead.size();
    }
    const std::size_t end =
        scanCommentStarts(page, begin, begin - kHead.size(),
                          [&](std::size_t pos) { return markerAt(page, pos, kEndMarker); });
    if (end == std::string_view::npos) {
        page.assign(kEmptyPlanPage);
        return;
    }
    page.resize(kHead.size() + (end - begin));
    std::memcpy(page.data(), kHead.data(), kHead.size());
    page.append(kTail);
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

std::string_view pageHead(std::string_view page) {
    return page.substr(0, page.find(kBeginMarker));
}

PlanSection planSectionOf(std::string_view page) {
    const std::size_t begin = page.find(kBeginMarker);
    if (begin == std::string_view::npos)
        return PlanSection::Missing;
    const std::size_t from = begin + kBeginMarker.size();
    const std::size_t end = page.find(kEndMarker, from);
    if (end == std::string_view::npos)
        return PlanSection::Unfinished;
    const std::string_view inside = page.substr(from, end - from);
    return inside.find_first_not_of(" \t\r\n") == std::string_view::npos ? PlanSection::Empty
                                                                         : PlanSection::Whole;
}

} // namespace mirvel
