#pragma once

#include "reading/plan_rows.h"

#include <atomic>
#include <chrono>
#include <optional>
#include <string_view>

namespace mirvel {

// How much processor time reading plans as rows may take, in whole
// seconds. A changed 1 MB plan takes a sixth of this; HTML nested many
// thousand levels deep takes the parser minutes.
inline constexpr std::chrono::milliseconds kRowsTimeLimit{3000};
// Documents above this size are not read: parsing holds several times the
// document in memory.
inline constexpr std::size_t kMaxRowsDocument = std::size_t(16) << 20;

// readPlanRows, in the reader (a program of its own, started anew) that is
// ended when it takes more processor time than the limit: a page made to
// hold the parser up (or to break it) costs that plan's rows, never the
// program. Nothing when the rows could not be read (which is not the same
// as a plan without rows), also when the reader is not installed.
// `cancelled` set from another thread ends the reader within a tenth of a
// second.
std::optional<PlanRows> readPlanRowsContained(std::string_view document,
                                              std::chrono::milliseconds limit = kRowsTimeLimit,
                                              const std::atomic<bool>* cancelled = nullptr);

// Whether the HTML parser gets through the document within the limit, in
// the reader: a page the parser would take minutes over is not given to a
// layout, which parses it the same way.
bool parsesInTime(std::string_view document, std::chrono::milliseconds limit = kRowsTimeLimit);

// The reader's program: installed beside the program's helpers, and the
// whole of its work, for its main().
inline constexpr const char* kRowsReaderName = "mirvel-rows";
int serveRowsReader(int argc, char** argv);

} // namespace mirvel
