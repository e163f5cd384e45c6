#pragma once

#include "core/plan_text.h"

#include <string>

namespace mirvel::bench {

// A plan page of about `size` bytes: a head, the section with table rows of
// ordinary length and LF line ends, and a tail.
inline std::string makePlanPage(std::size_t size) {
    std::string page = "<html><head><title>Supplierplan</title></head><body>\n<h1>Kopf</h1>\n";
    page += kBeginMarker;
    page += "\n<table>\n";
    const std::string row = "<tr><td>Di, 15.12.</td><td>3</td><td>Physik</td><td>Bauer</td>"
                            "<td>Moser</td><td>Physiksaal</td><td>Laborübung</td></tr>\n";
    while (page.size() + row.size() + 100 < size)
        page += row;
    page += "</table>\n";
    page += kEndMarker;
    page += "\n<p>Fuss</p></body></html>\n";
    return page;
}

} // namespace mirvel::bench
