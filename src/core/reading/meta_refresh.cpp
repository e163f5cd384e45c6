/*
 * Finds the address a page's refresh tag points to. metaRefreshTarget cuts the page down to its
 * head, parses that and walks the tree with a stack in document order; targetOf then picks the
 * address out of the tag's content value. The result is copied into a string, so it outlives the
 * arena.
 */
#include "reading/meta_refresh.h"

#include "reading/html_text.h"
#include "text/encoding.h"

#include <vector>

namespace mirvel {

namespace {

// "8; URL=subst_002.htm", "0;url='a.htm'": the address after "url=".
std::optional<std::string> targetOf(std::string_view content) {
    const std::string lower = asciiLower(content);
    const std::size_t url = lower.find("url");
    if (url == std::string::npos)
        return std::nullopt;
    // In "8; URL=subst_002.htm" the "url" is found at 3, the "=" at 6, and the address starts at
    // 7. Positions come from the lower-cased copy, the address from the original, which keeps its
    // case.
    std::size_t i = lower.find_first_not_of(' ', url + 3);
    if (i == std::string::npos || lower[i] != '=')
        return std::nullopt;
    i = lower.find_first_not_of(' ', i + 1);
    if (i == std::string::npos)
        return std::nullopt;
    std::string_view target = content.substr(i);
    if (target.front() == '\'' || target.front() == '"') {
        const char quote = target.front();
        target.remove_prefix(1);
        // Without a closing quote, find gives npos and the rest is kept.
        target = target.substr(0, target.find(quote));
    }
    while (!target.empty() && (target.back() == ' ' || target.back() == ';'))
        target.remove_suffix(1);
    if (target.empty())
        return std::nullopt;
    return std::string(target);
}

} // namespace

std::optional<std::string> metaRefreshTarget(std::string_view page) {
    std::string_view head = page.substr(0, std::size_t(64) << 10);
    const std::string lower = asciiLower(head);
    if (const std::size_t body = lower.find("<body"); body != std::string::npos)
        head = head.substr(0, body);
    ParseArena arena;
    const GumboOutput* parsed = arena.parse(head);
    std::vector<const GumboNode*> todo{parsed->document};
    while (!todo.empty()) {
        const GumboNode* node = todo.back();
        todo.pop_back();
        if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_DOCUMENT)
            continue;
        if (isElement(node, GUMBO_TAG_META)) {
            const GumboVector& attributes = node->v.element.attributes;
            const GumboAttribute* equiv = gumbo_get_attribute(&attributes, "http-equiv");
            const GumboAttribute* content = gumbo_get_attribute(&attributes, "content");
            // The first refresh tag decides: if its content holds no address, nothing is returned
            // and later tags are not tried.
            if (equiv && content && asciiLower(equiv->value) == "refresh")
                return targetOf(content->value);
            continue;
        }
        const GumboVector& children = childrenOf(node);
        for (unsigned i = children.length; i-- > 0;)
            todo.push_back(static_cast<const GumboNode*>(children.data[i]));
    }
    return std::nullopt;
}

} // namespace mirvel
