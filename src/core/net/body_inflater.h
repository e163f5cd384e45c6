#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace mirvel {

// A body that came with Content-Encoding gzip or deflate, inflated piece by
// piece as it arrives and never past a bound: a few kilobytes may unpack to
// gigabytes.
class BodyInflater {
public:
    enum class Outcome { Ok, TooLarge, Broken };

    BodyInflater();
    ~BodyInflater();
    BodyInflater(const BodyInflater&) = delete;
    BodyInflater& operator=(const BodyInflater&) = delete;

    // Appends what `piece` unpacks to to `out`, which must not grow past
    // `limit` bytes.
    Outcome add(std::string_view piece, std::string& out, std::size_t limit);
    // The stream's end came: a body without it was cut off.
    bool ended() const { return ended_; }

private:
    struct Stream;
    std::unique_ptr<Stream> stream_;
    bool ended_ = false;
};

// Whether a Content-Encoding is one BodyInflater reads.
bool isInflatable(std::string_view contentEncoding);

} // namespace mirvel
