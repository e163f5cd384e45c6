/*
 * Gathers the links of a laid-out page into a list sorted by the top of their boxes, and finds the
 * one under a point by a binary search and a short walk down that list.
 */
#include "light/page_links.h"

#include "light/page_container.h"

#include <algorithm>
#include <string_view>

namespace mirvel {

PageLinks PageLinks::of(const litehtml::element::ptr& root) {
    PageLinks links;
    if (root)
        links.collect(root, nullptr);
    std::sort(links.links_.begin(), links.links_.end(),
              [](const Link& a, const Link& b) { return a.box.top() < b.box.top(); });
    for (const Link& link : links.links_)
        links.tallest_ = std::max(links.tallest_, link.box.height());
    return links;
}

// An inline link has no box of its own: it covers what its words cover. A
// link holds no other link, so none is added while one is collected.
void PageLinks::collect(const litehtml::element::ptr& element, Link* within) {
    if (element->get_display() == litehtml::display_none)
        return;
    const bool isLink =
        !within && std::string_view(element->get_tagName()) == "a" && element->get_attr("href");
    if (isLink) {
        links_.push_back({pageRect(element->get_placement()), element});
        within = &links_.back();
    } else if (within) {
        within->box |= pageRect(element->get_placement());
    }
    for (int i = 0, n = int(element->get_children_count()); i < n; ++i)
        collect(element->get_child(i), within);
    // A link without any area can never be hit. It is still the last entry here, so dropping the
    // last one drops it.
    if (isLink && within->box.isEmpty())
        links_.pop_back();
}

litehtml::element::ptr PageLinks::at(QPoint point) const {
    // Starts at the highest top a link reaching the point can have: for y 500 and a tallest link
    // of 40 that is 460, since one from 459 ends at 498.
    auto link = std::lower_bound(links_.begin(), links_.end(), point.y() - tallest_,
                                 [](const Link& l, int top) { return l.box.top() < top; });
    for (; link != links_.end() && link->box.top() <= point.y(); ++link)
        if (link->box.contains(point))
            return link->element;
    return nullptr;
}

} // namespace mirvel
