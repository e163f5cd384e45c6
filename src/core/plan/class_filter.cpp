/*
 * Cuts a plan down to the rows whose class or teacher names match the words the filter was given.
 * The wanted text is split once, when the filter is built, and the rows' texts go through the same
 * splitting, so both sides are in small letters. Matching is by whole word and not by part.
 * filteredPlan() finds the column roles once and then asks the filter about each row.
 */
#include "plan/class_filter.h"

#include "text/encoding.h"

#include <algorithm>

namespace mirvel {

namespace {

bool separator(char c) {
    return c == ',' || c == ';' || c == ' ' || c == '/' || c == '+' || c == '|' || c == '(' ||
           c == ')';
}

// Runs of separators count as one, so "5a, 5b" gives two words and a text of separators alone
// gives none.
std::vector<std::string> words(std::string_view text) {
    std::vector<std::string> out;
    const std::string lower = asciiLower(text);
    for (std::size_t i = 0; i < lower.size();) {
        while (i < lower.size() && separator(lower[i]))
            ++i;
        std::size_t end = i;
        while (end < lower.size() && !separator(lower[end]))
            ++end;
        if (end > i)
            out.push_back(lower.substr(i, end - i));
        i = end;
    }
    return out;
}

bool digit(char c) {
    return c >= '0' && c <= '9';
}

// "05a" is "5a"; a name of zeros alone stays.
std::string withoutLeadingZeros(std::string word) {
    std::size_t zeros = 0;
    while (zeros + 1 < word.size() && word[zeros] == '0' && digit(word[zeros + 1]))
        ++zeros;
    return word.erase(0, zeros);
}

bool oneOf(const std::vector<std::string>& names, const std::vector<std::string>& wanted) {
    return std::any_of(names.begin(), names.end(), [&](const std::string& name) {
        return std::find(wanted.begin(), wanted.end(), name) != wanted.end();
    });
}

} // namespace

std::vector<std::string> classNames(std::string_view text) {
    std::vector<std::string> names;
    for (std::string word : words(text)) {
        word = withoutLeadingZeros(std::move(word));
        // The whole word stays in the list beside its split classes, so a filter for "7abc" still
        // finds a row written that way.
        names.push_back(word);
        // "7abc": the classes 7a, 7b and 7c, the letters in their order.
        std::size_t letters = 0;
        while (letters < word.size() && digit(word[letters]))
            ++letters;
        const std::string_view tail = std::string_view(word).substr(letters);
        // The letters must rise strictly; adjacent_find looks for a pair that does not. "7abc" is
        // split, while "7ba" and "7aa" stay whole, as does "5a" with its one letter.
        const bool joined =
            letters > 0 && tail.size() >= 2 &&
            std::all_of(tail.begin(), tail.end(), [](char c) { return c >= 'a' && c <= 'z'; }) &&
            std::adjacent_find(tail.begin(), tail.end(), [](char a, char b) { return a >= b; }) ==
                tail.end();
        if (joined)
            for (char letter : tail)
                names.push_back(word.substr(0, letters) + letter);
    }
    return names;
}

// Joined forms are not split here: "7abc" as the wanted text does not match a row of class 7a.
ClassFilter::ClassFilter(std::string_view wanted) {
    for (std::string word : words(wanted))
        wanted_.push_back(withoutLeadingZeros(std::move(word)));
}

bool ClassFilter::wants(const PlanRow& row, const ColumnRoles& roles) const {
    if (all())
        return true;
    if (oneOf(classNames(row.schoolClass), wanted_))
        return true;
    // A teacher: the teacher columns, the group row of a teacher's plan.
    for (std::size_t column : roles.teachers)
        if (column < row.cells.size() && oneOf(words(row.cells[column].text), wanted_))
            return true;
    // A group equal to the class has already been compared above.
    return !row.group.empty() && row.group != row.schoolClass && oneOf(words(row.group), wanted_);
}

PlanRows filteredPlan(PlanRows plan, const ClassFilter& filter) {
    if (filter.all())
        return plan;
    const ColumnRoles roles = rolesOf(plan.columns);
    std::erase_if(plan.rows, [&](const PlanRow& row) { return !filter.wants(row, roles); });
    return plan;
}

} // namespace mirvel
