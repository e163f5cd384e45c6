#include "net/body_inflater.h"

#include "text/encoding.h"

#include <algorithm>
#include <zlib.h>

namespace mirvel {

namespace {

constexpr std::size_t kStep = 256u << 10;

} // namespace

struct BodyInflater::Stream {
    z_stream z{};
    bool ready = false;
};

BodyInflater::BodyInflater() : stream_(std::make_unique<Stream>()) {
    // 15 + 32: a gzip or a zlib header, whichever came.
    stream_->ready = inflateInit2(&stream_->z, 15 + 32) == Z_OK;
}

BodyInflater::~BodyInflater() {
    if (stream_->ready)
        inflateEnd(&stream_->z);
}

BodyInflater::Outcome BodyInflater::add(std::string_view piece, std::string& out,
                                        std::size_t limit) {
    if (!stream_->ready)
        return Outcome::Broken;
    z_stream& z = stream_->z;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
    z.avail_in = uInt(piece.size());
    while (z.avail_in > 0 && !ended_) {
        const std::size_t old = out.size();
        const std::size_t room = std::min(kStep, limit + 1 - std::min(limit + 1, old));
        if (room == 0)
            return Outcome::TooLarge;
        out.resize(old + room);
        z.next_out = reinterpret_cast<Bytef*>(out.data() + old);
        z.avail_out = uInt(room);
        const int rc = inflate(&z, Z_NO_FLUSH);
        out.resize(old + room - z.avail_out);
        if (out.size() > limit)
            return Outcome::TooLarge;
        if (rc == Z_STREAM_END) {
            ended_ = true;
            // The steps leave up to a step unused, which a small plan kept
            // all day would hold.
            if (out.capacity() - out.size() > out.size())
                out.shrink_to_fit();
        } else if (rc != Z_OK && rc != Z_BUF_ERROR)
            return Outcome::Broken;
        else if (rc == Z_BUF_ERROR && z.avail_out != 0)
            return Outcome::Broken;
    }
    return Outcome::Ok;
}

bool isInflatable(std::string_view contentEncoding) {
    const std::string encoding = asciiLower(contentEncoding);
    return encoding == "gzip" || encoding == "x-gzip" || encoding == "deflate";
}

} // namespace mirvel
