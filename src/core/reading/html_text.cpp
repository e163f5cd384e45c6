/*
 * Builds a page's HTML tree in memory it owns and turns table cells into plain text. ParseArena
 * gives the parser its own allocator and frees the blocks when it is destroyed, so nodes must not
 * be used after that. cellText walks one cell and writes to a single string through
 * appendCollapsed and partWords; both look at the last character written, which keeps runs of
 * blanks to one across node borders. Struck parts are byte ranges in that string, so trimming it
 * has to adjust them too.
 */
#include "reading/html_text.h"

#include "text/encoding.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace mirvel {

ParseArena::~ParseArena() {
    for (void* block : blocks_)
        std::free(block);
}

// The tree also points into `text` for the original markup, so that buffer must outlive such uses.
GumboOutput* ParseArena::parse(std::string_view text) {
    GumboOptions options = kGumboDefaultOptions;
    options.allocator = &ParseArena::allocate;
    options.deallocator = &ParseArena::release;
    // The parser hands this pointer back to allocate as `self`, which is how a static function
    // reaches the arena.
    options.userdata = this;
    options.max_errors = 0;
    // Never destroyed through the parser: the arena takes it all back.
    return gumbo_parse_with_options(&options, text.data(), text.size());
}

void* ParseArena::allocate(void* self, std::size_t size) {
    return static_cast<ParseArena*>(self)->take(size);
}

void* ParseArena::take(std::size_t size) {
    // Rounded up to a multiple of 16, so the next piece starts aligned too: 20 bytes take (20 +
    // 15) & ~15 = 32.
    size = (size + 15) & ~std::size_t(15);
    if (size > left_) {
        // What is left of the old block is given up. A request above kBlock gets a block of just
        // its size and leaves nothing over.
        const std::size_t block = std::max(size, kBlock);
        char* fresh = static_cast<char*>(std::malloc(block));
        if (!fresh)
            throw std::bad_alloc();
        blocks_.push_back(fresh);
        next_ = fresh;
        left_ = block;
    }
    void* out = next_;
    next_ += size;
    left_ -= size;
    return out;
}

bool isElement(const GumboNode* node, GumboTag tag) {
    return node->type == GUMBO_NODE_ELEMENT && node->v.element.tag == tag;
}

bool isCell(const GumboNode* node) {
    return isElement(node, GUMBO_TAG_TD) || isElement(node, GUMBO_TAG_TH);
}

// Takes an element, template or document node; for a text node this would read the wrong member of
// the union.
const GumboVector& childrenOf(const GumboNode* node) {
    return node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children : node->v.element.children;
}

bool separatesWords(GumboTag tag) {
    switch (tag) {
    case GUMBO_TAG_BR:
    case GUMBO_TAG_P:
    case GUMBO_TAG_DIV:
    case GUMBO_TAG_LI:
    case GUMBO_TAG_TABLE:
    case GUMBO_TAG_TR:
    case GUMBO_TAG_TD:
    case GUMBO_TAG_TH:
    case GUMBO_TAG_H1:
    case GUMBO_TAG_H2:
    case GUMBO_TAG_H3:
    case GUMBO_TAG_H4:
    case GUMBO_TAG_H5:
    case GUMBO_TAG_H6:
        return true;
    default:
        return false;
    }
}

namespace {

// Sets `length` only when it returns true: 1 byte for ASCII white space, 2 for the UTF-8 no-break
// space, so the caller steps over the whole character.
bool collapsible(std::string_view text, std::size_t i, std::size_t* length) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
        *length = 1;
        return true;
    }
    // A no-break space lays out as a space too; plans fill empty cells with it.
    if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xA0) {
        *length = 2;
        return true;
    }
    return false;
}

bool styleSays(const GumboElement& e, std::string_view what) {
    const GumboAttribute* a = gumbo_get_attribute(&e.attributes, "style");
    return a && asciiLower(a->value).find(what) != std::string::npos;
}

bool struck(const GumboElement& e) {
    return e.tag == GUMBO_TAG_S || e.tag == GUMBO_TAG_STRIKE || e.tag == GUMBO_TAG_DEL ||
           styleSays(e, "line-through");
}

bool bold(const GumboElement& e) {
    return e.tag == GUMBO_TAG_B || e.tag == GUMBO_TAG_STRONG || e.tag == GUMBO_TAG_TH ||
           styleSays(e, "bold");
}

// Adds nothing at the front or after a blank, so closing several nested blocks leaves one blank.
void partWords(std::string& out) {
    if (!out.empty() && out.back() != ' ')
        out += ' ';
}

// Struck elements inside struck elements mark one part.
std::vector<TextSpan> merged(std::vector<TextSpan> spans) {
    // Spans arrive in the order their elements end, inner before outer. Sorted, {0, 10} and {3, 5}
    // join into {0, 10}; touching spans join as well.
    std::sort(spans.begin(), spans.end(),
              [](const TextSpan& a, const TextSpan& b) { return a.begin < b.begin; });
    std::vector<TextSpan> out;
    for (const TextSpan& s : spans) {
        if (!out.empty() && s.begin <= out.back().end)
            out.back().end = std::max(out.back().end, s.end);
        else
            out.push_back(s);
    }
    return out;
}

} // namespace

void appendCollapsed(std::string& out, std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = 0;
        if (collapsible(text, i, &length)) {
            if (!out.empty() && out.back() != ' ')
                out += ' ';
            i += length;
        } else {
            out += text[i++];
        }
    }
}

bool hasClassWord(const GumboElement& e, std::string_view word) {
    const GumboAttribute* a = gumbo_get_attribute(&e.attributes, "class");
    if (!a)
        return false;
    const std::string value = asciiLower(a->value);
    for (std::size_t i = 0; i < value.size();) {
        // With no blank left, the word runs to the end of the value. Whole words are compared, so
        // "info" is not found in "infobox".
        const std::size_t end = std::min(value.find(' ', i), value.size());
        if (std::string_view(value).substr(i, end - i) == word)
            return true;
        i = end + 1;
    }
    return false;
}

// Walked without recursion: a page may nest deeply.
PlanCell cellText(const GumboNode* cell, bool* allBold) {
    // Steps on a stack: an End step is pushed before the element's children, so it runs after
    // their text has been written.
    enum class Step { Node, EndOfBlock, EndOfStrike };
    struct Todo {
        const GumboNode* node;
        Step step;
        bool bold;
        // Where the struck text began.
        std::size_t mark = 0;
    };
    std::string out;
    std::vector<TextSpan> struckSpans;
    bool everyTextBold = true;
    std::vector<Todo> todo{{cell, Step::Node, false}};
    while (!todo.empty()) {
        // Copied, since the pushes below may move the stack's storage.
        const Todo item = todo.back();
        todo.pop_back();
        if (item.step == Step::EndOfBlock) {
            partWords(out);
            continue;
        }
        if (item.step == Step::EndOfStrike) {
            // The blanks around struck text are not struck.
            TextSpan span{item.mark, out.size()};
            while (span.begin < span.end && out[span.begin] == ' ')
                ++span.begin;
            while (span.end > span.begin && out[span.end - 1] == ' ')
                --span.end;
            if (span.end > span.begin)
                struckSpans.push_back(span);
            continue;
        }
        const GumboNode* node = item.node;
        switch (node->type) {
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_CDATA:
        case GUMBO_NODE_WHITESPACE: {
            const std::size_t before = out.size();
            appendCollapsed(out, node->v.text.text);
            // Looks only at what this node added; blanks alone do not make a cell count as not
            // bold.
            if (out.find_first_not_of(' ', before) != std::string::npos && !item.bold)
                everyTextBold = false;
            break;
        }
        case GUMBO_NODE_ELEMENT:
        case GUMBO_NODE_TEMPLATE: {
            const GumboElement& e = node->v.element;
            if (e.tag == GUMBO_TAG_SCRIPT || e.tag == GUMBO_TAG_STYLE ||
                e.tag == GUMBO_TAG_TEMPLATE || node->type == GUMBO_NODE_TEMPLATE)
                break;
            const bool parts = node != cell && separatesWords(e.tag);
            if (parts) {
                partWords(out);
                todo.push_back({nullptr, Step::EndOfBlock, false});
            }
            // Pushed above EndOfBlock, so the strike ends before the blank that closes the block
            // is added.
            if (struck(e))
                todo.push_back({nullptr, Step::EndOfStrike, false, out.size()});
            const bool inBold = item.bold || bold(e);
            // Pushed last to first, so the first child is popped first and the text keeps its
            // order.
            for (unsigned i = e.children.length; i-- > 0;)
                todo.push_back(
                    {static_cast<const GumboNode*>(e.children.data[i]), Step::Node, inBold});
            break;
        }
        default:
            break;
        }
    }
    PlanCell result(std::move(out), merged(std::move(struckSpans)));
    std::string& text = result.text;
    if (!text.empty() && text.back() == ' ')
        text.pop_back();
    // No span starts on a blank, so none starts at the front one.
    if (!text.empty() && text.front() == ' ') {
        text.erase(0, 1);
        for (TextSpan& s : result.struck) {
            --s.begin;
            --s.end;
        }
    }
    for (TextSpan& s : result.struck)
        s.end = std::min(s.end, text.size());
    // everyTextBold starts out true, so an empty cell needs the second test to count as not bold.
    if (allBold)
        *allBold = everyTextBold && !text.empty();
    return result;
}

} // namespace mirvel
