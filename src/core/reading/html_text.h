#pragma once

#include "plan/plan_model.h"

#include <cstddef>
#include <gumbo.h>
#include <string>
#include <string_view>
#include <vector>

namespace mirvel {

// The parser's memory comes from here and goes back all at once: freeing a
// deep tree node by node would recurse as deep as a hostile page nests.
class ParseArena {
public:
    ParseArena() = default;
    ParseArena(const ParseArena&) = delete;
    ParseArena& operator=(const ParseArena&) = delete;
    ~ParseArena();

    // The page parsed into this arena; the tree lives as long as it.
    GumboOutput* parse(std::string_view text);

private:
    static void* allocate(void* self, std::size_t size);
    static void release(void*, void*) {}
    void* take(std::size_t size);

    static constexpr std::size_t kBlock = std::size_t(1) << 20;
    std::vector<void*> blocks_;
    char* next_ = nullptr;
    std::size_t left_ = 0;
};

bool isElement(const GumboNode* node, GumboTag tag);
bool isCell(const GumboNode* node);
// The children of an element or of the document.
const GumboVector& childrenOf(const GumboNode* node);

// Elements whose start or end parts words, as a browser lays them out.
bool separatesWords(GumboTag tag);
// The text with its white space collapsed as a browser lays it out (a
// no-break space counts), after `out`.
void appendCollapsed(std::string& out, std::string_view text);
// Whether the element's class attribute holds the word (lower case).
bool hasClassWord(const GumboElement& element, std::string_view word);

// The text of a cell as a person reads it, and its struck parts. `allBold`
// tells whether all of its text is set in bold.
PlanCell cellText(const GumboNode* cell, bool* allBold = nullptr);

} // namespace mirvel
