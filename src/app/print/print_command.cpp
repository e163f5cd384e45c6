/*
 * Answers the command line without a display and turns a print request into text and an exit code.
 * runCommandLine deals with help, version and usage errors at once, and sets up Qt, the vault and
 * the width only for printing. printPlan then takes one plan from the cache or from its source and
 * passes the rows, or their differences from the kept plan, on to be formatted. It writes nothing
 * to the terminal itself: output and message come back in two strings, which runCommandLine sends
 * to stdout and stderr.
 */
#include "print/print_command.h"

#include "config/settings.h"
#include "net/release.h"
#include "plan/plan_cache.h"
#include "plan/plan_changes.h"
#include "plan/plan_export.h"
#include "plan/refresh_status.h"
#include "plan_source.h"
#include "reading/contained_rows.h"
#include "secret_service_vault.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/ioctl.h>
#include <unistd.h>

namespace mirvel {

namespace {

// The empty text stands in for a plan without rows in the text format only. The other formats go
// through their own writer even then, so a script gets the format it asked for.
std::string formatted(PrintFormat format, const PlanRows& rows, std::time_t fetchedAt,
                      std::size_t width, const char* emptyText) {
    switch (format) {
    case PrintFormat::Json:
        return planAsJson(rows, fetchedAt);
    case PrintFormat::Csv:
        return planAsCsv(rows);
    case PrintFormat::Ics:
        return planAsIcs(rows, fetchedAt);
    case PrintFormat::Text:
        break;
    }
    if (rows.rows.empty())
        return std::string(emptyText) + "\n";
    return planAsText(rows, width);
}

// A terminal on stdout decides first, then COLUMNS, then 0. With output into a pipe, COLUMNS=120
// gives 120, while "abc" is read as 0 and falls through to the end.
std::size_t terminalWidth() {
    winsize size{};
    if (::isatty(STDOUT_FILENO) && ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col)
        return size.ws_col;
    if (const char* columns = std::getenv("COLUMNS")) {
        const long value = std::strtol(columns, nullptr, 10);
        if (value > 0 && value < 10000)
            return std::size_t(value);
    }
    return 0;
}

// A plan kept by an older build brings its page alone.
void readRowsOf(CachedPlan& kept) {
    // A failed reading leaves rowsRead false but still sets rowsKept, so callers have to look at
    // rowsRead before they use the rows.
    const std::optional<PlanRows> rows = readPlanRowsContained(readablePage(kept.plan));
    kept.plan.rowsRead = rows.has_value();
    if (rows)
        kept.plan.rows = std::move(*rows);
    kept.rowsKept = true;
}

// The flush belongs to the test: without it a full disk or closed pipe could go unnoticed while
// the text sits in the buffer.
bool writeAll(std::FILE* file, const std::string& text) {
    return std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0;
}

} // namespace

int printPlan(const PrintRequest& request, const PrintEnvironment& environment, std::string& out,
              std::string& err) {
    const SettingsStore settings(environment.vault);
    const AccessSettings& access = settings.settings().access;
    // A source of no name is a mistake in the configuration, told as one.
    if (!sourceKindOf(access.source)) {
        err = unknownSourceMessage(access.source) + ".\n";
        return 2;
    }
    const std::unique_ptr<PlanSource> source = planSourceFor(access);
    const std::string owner = source->owner(access);
    // The kept plan is read only where it is printed or compared with.
    std::optional<CachedPlan> cached;
    bool damaged = false;
    // This has to come before the fetch, which stores the new plan; read afterwards, the cache
    // would give the new plan to compare with itself.
    if (request.offline || request.changesOnly)
        cached = loadPlanCache(&damaged);
    // A plan kept for other access values is not this one's.
    const bool another = cached && !cached->owner.empty() && cached->owner != owner;
    if (cached && !another && !cached->rowsKept)
        readRowsOf(*cached);
    CachedPlan plan;
    if (request.offline) {
        if (!cached || another) {
            err = damaged   ? std::string(kKeptPlanDamaged) + "\n"
                  : another ? "Kein gespeicherter Plan vorhanden: Der gespeicherte Plan wurde "
                              "mit anderen Zugangsdaten abgerufen.\n"
                            : "Kein gespeicherter Plan vorhanden: Mirvel hat noch keinen Plan "
                              "abgerufen.\n";
            return 1;
        }
        plan = std::move(*cached);
        // The plan has been moved out, so the emptied shell must not serve as the comparison
        // below. Offline together with changesOnly therefore counts every row as new.
        cached.reset();
    } else {
        SourceContext context;
        context.fetch = environment.fetch;
        context.now = environment.clock();
        SourceOutcome fetched = source->fetchPlan(access, context);
        if (!fetched.plan) {
            err = "Der Plan konnte nicht abgerufen werden: " + fetched.failure + ".\n";
            return 1;
        }
        // The clock is asked again, so fetchedAt is the time after the fetch, while context.now
        // was the time before it. The owner is kept so that a later run can tell whose plan this
        // is.
        plan = {std::move(*fetched.plan), environment.clock(), owner};
        // Storing comes before the check of rowsRead, so a plan that could not be read is handed
        // to the cache too. It also makes this plan the one the next run compares with.
        storePlanCache(plan);
    }

    if (!plan.plan.rowsRead) {
        err = "Der Plan konnte nicht gelesen werden: Er ist zu groß oder zu tief "
              "verschachtelt.\n";
        return 1;
    }
    const PlanRows& rows = plan.plan.rows;
    if (!request.changesOnly) {
        out = formatted(request.format, rows, plan.fetchedAt, environment.width,
                        "Keine Supplierungen gefunden...");
        return 0;
    }
    // Without a kept plan (or one that cannot be read) every row is new.
    PlanRows before;
    if (cached && !another && cached->plan.rowsRead)
        before = cached->plan.rows;
    const PlanChanges changes = comparePlans(before, rows);
    // A calendar has to withdraw old entries as well as bring new ones, so a changed row counts on
    // both sides. With 2 added, 3 changed, 3 replaced and 1 gone, current holds 5 rows and
    // cancelled 4.
    if (request.format == PrintFormat::Ics) {
        PlanRows current{rows.columns, changes.added};
        current.rows.insert(current.rows.end(), changes.changed.begin(), changes.changed.end());
        std::vector<PlanRow> cancelled = changes.gone;
        cancelled.insert(cancelled.end(), changes.replaced.begin(), changes.replaced.end());
        out = planAsIcs(current, plan.fetchedAt, cancelled);
        return 0;
    }
    out = formatted(request.format, changesAsRows(changes, rows.columns), plan.fetchedAt,
                    environment.width, "Keine Änderungen.");
    return 0;
}

std::optional<int> runCommandLine(int argc, char** argv) {
    // The min keeps the range valid when argc is 0; otherwise it skips the program's name.
    std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
    const CommandLine line = parseCommandLine(arguments);
    const std::string name =
        argc > 0 ? std::filesystem::path(argv[0]).filename().string() : std::string("mirvel");
    switch (line.action) {
    case CommandLine::Action::RunProgram:
        // Returning before the QCoreApplication below matters, because a process can have only one
        // application object and the tray program makes its own.
        return std::nullopt;
    case CommandLine::Action::Help:
        return writeAll(stdout, commandLineHelp(name)) ? 0 : 1;
    case CommandLine::Action::Version:
        return writeAll(stdout, "Mirvel " + std::to_string(kOwnRelease) +
                                    " (Planansicht: " MIRVEL_VIEW_NAME ")\n")
                   ? 0
                   : 1;
    case CommandLine::Action::UsageError:
        writeAll(stderr, name + ": " + line.error + ".\n" + commandLineUsage(name) +
                             "Mehr mit: " + name + " --help\n");
        return 2;
    case CommandLine::Action::Print:
        break;
    }
    // The network's fetch runs on Qt's event loop; a core application needs
    // no display.
    QCoreApplication application(argc, argv);
    SecretServiceVault vault;
    PrintEnvironment environment;
    environment.width = terminalWidth();
    environment.vault = &vault;
    std::string out;
    std::string err;
    int code = 1;
    // printPlan assigns out as its last step, so after an exception it is still empty and only the
    // message is written.
    try {
        code = printPlan(line.print, environment, out, err);
    } catch (const std::exception& error) {
        err = std::string(error.what()) + ".\n";
        code = 1;
    }
    if (!err.empty())
        writeAll(stderr, err);
    // A plan that was made but could not be written turns exit code 0 into 1.
    if (!out.empty() && !writeAll(stdout, out)) {
        writeAll(stderr, "Der Plan konnte nicht ausgegeben werden.\n");
        return 1;
    }
    return code;
}

} // namespace mirvel
