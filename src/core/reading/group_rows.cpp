/*
 * Recognises texts that list school classes and strips the label before them. Callers can test a
 * text with namesSchoolClasses and take its name with groupName, which does no checking of its
 * own.
 */
#include "reading/group_rows.h"

#include "plan/column_names.h"

#include <algorithm>

namespace mirvel {

namespace {

bool hasDigit(std::string_view text) {
    return text.find_first_of("0123456789") != std::string_view::npos;
}

} // namespace

bool namesSchoolClasses(std::string_view text) {
    if (text.empty() || text.size() > 40)
        return false;
    int classes = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (std::string_view(" ,;/+&").find(text[i]) != std::string_view::npos) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() &&
               std::string_view(" ,;/+&").find(text[end]) == std::string_view::npos)
            ++end;
        const std::string_view token = text.substr(i, end - i);
        i = end;
        const std::string word = columnWord(token);
        // A label is passed over without being counted, so "Klasse" with nothing after it ends at
        // 0 classes and fails.
        if (word == "klasse" || word == "klassen" || word == "kl" || word == "kurs" ||
            word == "jahrgang" || word == "jg")
            continue;
        const bool alnum = std::all_of(token.begin(), token.end(), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                   c == '-' || c == '.';
        });
        const bool upper = std::all_of(token.begin(), token.end(), [](char c) {
            return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        });
        // "10b" passes by its digit and "EF" as short capitals; "Sport" has neither, and one such
        // token refuses the whole text.
        if (!alnum || token.size() > 8 || (!hasDigit(token) && !(upper && token.size() <= 4)))
            return false;
        ++classes;
    }
    return classes > 0 && classes <= 12;
}

std::string groupName(const std::string& text) {
    for (std::string_view prefix : {"Klassen:", "Klasse:", "Klassen ", "Klasse ", "Kl. "})
        if (text.rfind(prefix, 0) == 0) {
            // "Klasse: 7a" gives "7a"; with only blanks after the label the name is empty.
            const std::size_t start = text.find_first_not_of(' ', prefix.size());
            return start == std::string::npos ? std::string() : text.substr(start);
        }
    return text;
}

} // namespace mirvel
