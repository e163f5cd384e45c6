#include "plan/plan_changes.h"

#include "plan/column_names.h"
#include "plan/plan_dates.h"

#include <algorithm>
#include <unordered_map>

namespace mirvel {

namespace {

// A row's identity: its cells' texts and what is struck in them.
std::string joined(const std::vector<PlanCell>& cells) {
    std::string out;
    for (const PlanCell& cell : cells) {
        out += cell.text;
        for (const TextSpan& s : cell.struck)
            out += '\x1e' + std::to_string(s.begin) + '-' + std::to_string(s.end);
        out += '\x1f';
    }
    return out;
}

// What a row stands for: its class, date and period where the page tells
// them, else the cells of the date's and the period's columns.
std::string keyOf(const PlanRow& row, KeyColumns key) {
    if (!row.schoolClass.empty() || row.date.known() || !row.period.empty())
        return row.schoolClass + '\x1f' + (row.date.known() ? dateText(row.date) : "") + '\x1f' +
               row.period + '\x1f';
    auto cell = [&](std::size_t i) {
        return i < row.cells.size() ? row.cells[i].text : std::string();
    };
    return cell(key.date) + '\x1f' + cell(key.period);
}

// Cells that stand for nothing: plans fill them with dashes.
bool saysNothing(std::string_view cell) {
    return cell.empty() || cell == "-" || cell == "--" || cell == "---" || cell == "\u2013" ||
           cell == "\u2014" || cell == "?";
}

} // namespace

KeyColumns keyColumnsOf(const std::vector<std::string>& columns) {
    const ColumnRoles roles = rolesOf(columns);
    KeyColumns key;
    if (roles.date != ColumnRoles::kNone)
        key.date = roles.date;
    if (roles.period != ColumnRoles::kNone)
        key.period = roles.period;
    return key;
}

PlanChanges comparePlans(const PlanRows& before, const PlanRows& after) {
    std::unordered_map<std::string, std::size_t> old;
    for (const PlanRow& row : before.rows)
        ++old[joined(row.cells)];
    std::vector<const PlanRow*> added;
    for (const PlanRow& row : after.rows) {
        auto it = old.find(joined(row.cells));
        if (it != old.end() && it->second > 0)
            --it->second;
        else
            added.push_back(&row);
    }
    // What is left of the old rows is gone; each may be the old version of
    // an added row with the same date and period.
    std::unordered_map<std::string, std::vector<const PlanRow*>> goneByKey;
    std::vector<const PlanRow*> unpaired;
    const KeyColumns oldKey = keyColumnsOf(before.columns);
    for (const PlanRow& row : before.rows) {
        auto it = old.find(joined(row.cells));
        if (it->second == 0)
            continue;
        --it->second;
        goneByKey[keyOf(row, oldKey)].push_back(&row);
    }
    PlanChanges changes;
    const KeyColumns newKey = keyColumnsOf(after.columns);
    // Changed rows and their old versions, to be told in the new plan's
    // order.
    std::vector<std::pair<const PlanRow*, const PlanRow*>> pairs;
    // Where a class has two rows in one period, the subject tells them
    // apart; a row whose subject changed still stands for the one before.
    for (const bool bySubject : {true, false}) {
        for (const PlanRow*& row : added) {
            if (!row)
                continue;
            auto it = goneByKey.find(keyOf(*row, newKey));
            if (it == goneByKey.end())
                continue;
            auto match =
                std::find_if(it->second.begin(), it->second.end(), [&](const PlanRow* old) {
                    return !bySubject || old->subject == row->subject;
                });
            if (match == it->second.end())
                continue;
            pairs.push_back({row, *match});
            it->second.erase(match);
            row = nullptr;
        }
    }
    for (const PlanRow* row : added)
        if (row) {
            changes.added.push_back(*row);
            changes.marked.push_back(std::size_t(row - after.rows.data()));
        }
    std::sort(pairs.begin(), pairs.end());
    for (const auto& [now, was] : pairs) {
        changes.changed.push_back(*now);
        changes.replaced.push_back(*was);
        changes.marked.push_back(std::size_t(now - after.rows.data()));
    }
    std::sort(changes.marked.begin(), changes.marked.end());
    for (const auto& [key, rows] : goneByKey)
        for (const PlanRow* row : rows)
            unpaired.push_back(row);
    // In the old plan's order.
    std::sort(unpaired.begin(), unpaired.end());
    for (const PlanRow* row : unpaired)
        changes.gone.push_back(*row);
    const std::vector<std::string> known = messageTexts(before.messages);
    for (const PlanMessage& message : after.messages)
        if (std::find(known.begin(), known.end(), message.text) == known.end() &&
            std::find(changes.newMessages.begin(), changes.newMessages.end(), message.text) ==
                changes.newMessages.end())
            changes.newMessages.push_back(message.text);
    return changes;
}

std::string rowSummary(const PlanRow& row) {
    std::string out;
    for (const PlanCell& cell : row.cells) {
        if (saysNothing(cell.text))
            continue;
        if (!out.empty())
            out += ", ";
        out += withStrikeMarks(cell);
    }
    return out;
}

std::string changeNoticeText(const PlanChanges& changes) {
    constexpr std::size_t kMostLines = 3;
    std::string out;
    std::size_t told = 0;
    auto tell = [&](std::string_view label, const std::vector<PlanRow>& rows) {
        for (const PlanRow& row : rows) {
            if (told == kMostLines)
                return;
            if (told++ > 0)
                out += '\n';
            out += label;
            out += rowSummary(row);
        }
    };
    tell("Neu: ", changes.added);
    tell("Geändert: ", changes.changed);
    tell("Entfällt nicht mehr: ", changes.gone);
    for (const std::string& message : changes.newMessages) {
        if (told == kMostLines)
            break;
        if (told++ > 0)
            out += '\n';
        out += "Neue Nachricht: " + message;
    }
    if (changes.count() > told)
        out += "\nund " + std::to_string(changes.count() - told) + " weitere";
    return out;
}

} // namespace mirvel
