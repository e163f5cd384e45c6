#pragma once

#include "plan/plan_model.h"

#include <string_view>

namespace mirvel {

// Reads the document as the view does (UTF-8 when it is valid UTF-8, else
// the Western code page) with an HTML parser and gives the rows of its
// tables in document order. A table that holds another table only lays the
// page out; its rows are not read, the inner table's are. Cell texts have
// their entities decoded and their white space collapsed; struck text is
// marked beside them. A cell spanning rows gives its text to each row it spans; one
// spanning columns gives it to its first column and leaves the others
// empty. Every row has a text for every column; rows without any text are
// left out. A document without a table gives no rows.
//
// What timetable programs export is read for what it is:
// - header rows (of header cells, in a table head, or a first row worded or
//   set in bold like one) name the columns; several merge ("Ver-" over
//   "tretung" is "Vertretung"); the first table's names are the plan's;
// - a row of one cell across the table is a day's title when it holds a
//   date, the class of the rows below it when it names one (or is marked as
//   the group's head), else a message;
// - a title outside the tables ("8.3.2018 Donnerstag") dates the rows that
//   follow it, up to the next; a date column wins;
// - the page's head table and tables of the day's messages give `head` and
//   `messages`, never rows.
// Where the page has no class or date column but its rows have a class or
// date, the columns "Klasse" and "Datum" come first.
PlanRows readPlanRows(std::string_view document);

} // namespace mirvel
