#pragma once

#include <string>
#include <string_view>

namespace mirvel {

// "5a", "Q1", "10b, 10c", "EF", "Klasse 7a": the names of school classes,
// as a group row above a class's rows writes them.
bool namesSchoolClasses(std::string_view text);

// The class a group row names, without the word "Klasse" before it.
std::string groupName(const std::string& text);

} // namespace mirvel
