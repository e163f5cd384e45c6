#pragma once

#include "service/plan_text.h"

#include <string>

namespace mirvel::bench {

// A plan page of about `size` bytes: a head, the section with table rows of
// ordinary length and LF line ends, and a tail.
// With `varied`, every row has a number of its own in its period cell, as
// the rows of a real plan differ.
inline std::string makePlanPage(std::size_t size, bool varied = false) {
    std::string page = "<html><head><title>Supplierplan</title></head><body>\n<h1>Kopf</h1>\n";
    page += kBeginMarker;
    page += "\n<table>\n<tr><th>Datum</th><th>Std.</th><th>Fach</th><th>Lehrer</th>"
            "<th>Vertretung</th><th>Raum</th><th>Bemerkung</th></tr>\n";
    for (std::size_t i = 0;; ++i) {
        const std::string row = "<tr><td>Di, 15.12.</td><td>" +
                                (varied ? std::to_string(i) : std::string("3")) +
                                "</td><td>Physik</td><td>Bauer</td><td>Moser</td>"
                                "<td>Physiksaal</td><td>Laborübung</td></tr>\n";
        if (page.size() + row.size() + 100 >= size)
            break;
        page += row;
    }
    page += "</table>\n";
    page += kEndMarker;
    page += "\n<p>Fuss</p></body></html>\n";
    return page;
}

} // namespace mirvel::bench
