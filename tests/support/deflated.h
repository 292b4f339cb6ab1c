#pragma once

#include <zlib.h>

#include <string>

namespace quillet::test {

// bytes compressed in one call. windowBits chooses the wrapper: 31 a gzip member, 15 a zlib
// stream, -15 raw deflate; flush Z_FINISH ends the stream, Z_FULL_FLUSH leaves it open on a byte
// boundary.
inline std::string deflated(const std::string &bytes, int windowBits, int flush = Z_FINISH, int level = 6)
{
    z_stream stream{};
    deflateInit2(&stream, level, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, bytes.size()) + 64, '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, flush);
    out.resize(out.size() - stream.avail_out);
    deflateEnd(&stream);
    return out;
}

} // namespace quillet::test
