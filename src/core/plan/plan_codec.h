#pragma once

#include "plan/plan_model.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirvel {

// A plan as bytes and back: how a plan read in a child process comes to
// the program, and how the kept plan is kept. Bytes of this machine's
// order; whatever does not read back whole reads as nothing.

void encodeRows(std::string& out, const std::vector<PlanRow>& rows);
void encodeTexts(std::string& out, const std::vector<std::string>& texts);
void encodePlanRows(std::string& out, const PlanRows& plan);

// Each takes what it reads off the front of `bytes`.
class PlanDecoder {
public:
    explicit PlanDecoder(std::string_view bytes) : bytes_(bytes) {}

    bool rows(std::vector<PlanRow>& rows);
    bool texts(std::vector<std::string>& texts);
    bool planRows(PlanRows& plan);
    // Nothing is left.
    bool done() const { return bytes_.empty(); }

private:
    bool number(std::uint64_t& n);
    bool integer(int& n);
    bool text(std::string& t);
    bool day(PlanDay& d);
    bool cell(PlanCell& c);
    // A count of things each at least `size` bytes long.
    bool count(std::uint64_t& n, std::size_t size);

    std::string_view bytes_;
};

} // namespace mirvel
