/*
 * Writes a plan's rows, columns, head and messages as one flat run of bytes and reads them back.
 * Numbers take eight bytes each, and texts and lists are led by their count. Nothing in the bytes
 * names a field, so the decoder must read in exactly the order the encoder writes, and a change to
 * one side needs the same change to the other. Reading stops with false at the first thing that
 * does not fit; what was filled in by then is incomplete and has to be dropped.
 */
#include "plan/plan_codec.h"

#include <cstdint>
#include <cstring>

namespace mirvel {

namespace {

void putNumber(std::string& out, std::uint64_t n) {
    out.append(reinterpret_cast<const char*>(&n), sizeof n);
}

// Widened with its sign first, so that -1 is written as eight 0xFF bytes and integer() gets -1
// back.
void putInteger(std::string& out, int n) {
    putNumber(out, std::uint64_t(std::int64_t(n)));
}

void putText(std::string& out, std::string_view text) {
    putNumber(out, text.size());
    out += text;
}

void putDay(std::string& out, const PlanDay& day) {
    for (int part : {day.year, day.month, day.day})
        putInteger(out, part);
}

// At least 16 bytes, the text's size and the number of spans, and 16 more for each span; the
// decoder's counts rest on these sizes.
void putCell(std::string& out, const PlanCell& cell) {
    putText(out, cell.text);
    putNumber(out, cell.struck.size());
    for (const TextSpan& s : cell.struck) {
        putNumber(out, s.begin);
        putNumber(out, s.end);
    }
}

} // namespace

void encodeTexts(std::string& out, const std::vector<std::string>& texts) {
    putNumber(out, texts.size());
    for (const std::string& t : texts)
        putText(out, t);
}

void encodeRows(std::string& out, const std::vector<PlanRow>& rows) {
    putNumber(out, rows.size());
    for (const PlanRow& row : rows) {
        // The smallest row makes up the decoder's 88 bytes: tagEnd and the cell count 16, four
        // empty texts 32, the date 24, the two minutes 16. A new field changes that sum.
        putNumber(out, row.tagEnd);
        putNumber(out, row.cells.size());
        for (const PlanCell& cell : row.cells)
            putCell(out, cell);
        putText(out, row.schoolClass);
        putText(out, row.group);
        putText(out, row.period);
        putText(out, row.subject);
        putDay(out, row.date);
        putInteger(out, row.startMinute);
        putInteger(out, row.endMinute);
    }
}

void encodePlanRows(std::string& out, const PlanRows& plan) {
    encodeTexts(out, plan.columns);
    encodeRows(out, plan.rows);
    encodeTexts(out, plan.head);
    putNumber(out, plan.messages.size());
    for (const PlanMessage& m : plan.messages) {
        putText(out, m.text);
        putDay(out, m.day);
    }
}

bool PlanDecoder::number(std::uint64_t& n) {
    if (bytes_.size() < sizeof n)
        return false;
    // Copied rather than read through a pointer, since after a text the next number may start at
    // any address.
    std::memcpy(&n, bytes_.data(), sizeof n);
    bytes_.remove_prefix(sizeof n);
    return true;
}

bool PlanDecoder::integer(int& n) {
    std::uint64_t raw = 0;
    if (!number(raw))
        return false;
    const auto value = std::int64_t(raw);
    // Checked before narrowing, as a value outside int would otherwise come out as a different
    // number.
    if (value < INT32_MIN || value > INT32_MAX)
        return false;
    n = int(value);
    return true;
}

// Bounds a count by what the remaining bytes could hold, so a corrupt one fails before the caller
// resizes for it. With 100 bytes left and 16 per thing, at most 6 pass. Dividing avoids the
// overflow that n * size could have.
bool PlanDecoder::count(std::uint64_t& n, std::size_t size) {
    return number(n) && n <= bytes_.size() / size;
}

bool PlanDecoder::text(std::string& t) {
    std::uint64_t size = 0;
    if (!count(size, 1))
        return false;
    t.assign(bytes_.substr(0, size));
    bytes_.remove_prefix(size);
    return true;
}

bool PlanDecoder::day(PlanDay& d) {
    return integer(d.year) && integer(d.month) && integer(d.day);
}

bool PlanDecoder::cell(PlanCell& c) {
    std::uint64_t spans = 0;
    if (!text(c.text) || !count(spans, 16))
        return false;
    c.struck.resize(spans);
    for (TextSpan& s : c.struck) {
        std::uint64_t begin = 0, end = 0;
        // Spans are offsets into the text read just before; one that runs backwards or past its
        // end is refused, an empty one is allowed.
        if (!number(begin) || !number(end) || begin > end || end > c.text.size())
            return false;
        s = {std::size_t(begin), std::size_t(end)};
    }
    return true;
}

bool PlanDecoder::texts(std::vector<std::string>& ts) {
    std::uint64_t n = 0;
    if (!count(n, 8))
        return false;
    ts.resize(n);
    for (std::string& t : ts)
        if (!text(t))
            return false;
    return true;
}

bool PlanDecoder::rows(std::vector<PlanRow>& rs) {
    // A row takes at least 88 bytes: what it reads to is never far larger.
    std::uint64_t n = 0;
    if (!count(n, 88))
        return false;
    rs.resize(n);
    for (PlanRow& row : rs) {
        std::uint64_t tagEnd = 0, cells = 0;
        if (!number(tagEnd) || !count(cells, 16))
            return false;
        row.tagEnd = std::size_t(tagEnd);
        row.cells.resize(cells);
        for (PlanCell& c : row.cells)
            if (!cell(c))
                return false;
        // The order of these calls is the layout itself, the same as in encodeRows.
        if (!text(row.schoolClass) || !text(row.group) || !text(row.period) || !text(row.subject) ||
            !day(row.date) || !integer(row.startMinute) || !integer(row.endMinute))
            return false;
    }
    return true;
}

// Bytes left over are no failure here; a caller that expects nothing more asks done() afterwards.
// A message takes at least 32 bytes: an empty text's size and a day.
bool PlanDecoder::planRows(PlanRows& plan) {
    std::uint64_t messages = 0;
    if (!texts(plan.columns) || !rows(plan.rows) || !texts(plan.head) || !count(messages, 32))
        return false;
    plan.messages.resize(messages);
    for (PlanMessage& m : plan.messages)
        if (!text(m.text) || !day(m.day))
            return false;
    return true;
}

} // namespace mirvel
