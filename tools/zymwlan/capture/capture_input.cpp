#include "capture/capture_input.h"

#include <cstring>
#include <vector>

#ifdef ZYMWLAN_HAVE_ZLIB
#include <zlib.h>
#endif

namespace capture {

namespace {

const uint8_t kGzipMagic[2] = {0x1f, 0x8b};
const size_t kInflateInput = 1 << 16;

}  // namespace

#ifdef ZYMWLAN_HAVE_ZLIB
struct CaptureInput::Gzip {
    z_stream stream{};
    std::vector<uint8_t> input = std::vector<uint8_t>(kInflateInput);
    bool open = false;    /* inflateInit2 succeeded */
    bool inMember = true; /* false after a member's end, until more bytes come */
    ~Gzip()
    {
        if (open)
            inflateEnd(&stream);
    }
};

bool CanReadGzip()
{
    return true;
}
#else
struct CaptureInput::Gzip {};

bool CanReadGzip()
{
    return false;
}
#endif

CaptureInput::CaptureInput(std::FILE *file) : file_(file) {}
CaptureInput::~CaptureInput() = default;

size_t CaptureInput::ReadFile(uint8_t *to, size_t n)
{
    size_t got = 0;
    for (; peekAt_ < peeked_ && got < n; got++)
        to[got] = peek_[peekAt_++];
    if (got < n)
        got += std::fread(to + got, 1, n - got, file_);
    if (got < n && std::ferror(file_) && error_.empty())
        error_ = "read error";
    return got;
}

bool CaptureInput::Open()
{
    if (started_)
        return error_.empty();
    started_ = true;
    peeked_ = std::fread(peek_, 1, sizeof peek_, file_);
    if (peeked_ < sizeof peek_ && std::ferror(file_)) {
        error_ = "read error";
        return false;
    }
    compressed_ = peeked_ == sizeof peek_ && std::memcmp(peek_, kGzipMagic, 2) == 0;
    if (!compressed_)
        return true;
#ifdef ZYMWLAN_HAVE_ZLIB
    gzip_.reset(new Gzip);
    /* 16 + MAX_WBITS: a gzip header and trailer around the deflate data */
    if (inflateInit2(&gzip_->stream, 16 + MAX_WBITS) != Z_OK) {
        error_ = "cannot start inflating the gzip data (no memory left)";
        return false;
    }
    gzip_->open = true;
    return true;
#else
    error_ = "the file is gzip-compressed, and this build of zymwlan reads no compressed "
             "captures: decompress it first (gzip -d)";
    return false;
#endif
}

size_t CaptureInput::Read(uint8_t *to, size_t n)
{
    if (!started_ && !Open())
        return 0;
    if (!error_.empty() || n == 0)
        return 0;
    return compressed_ ? Inflate(to, n) : ReadFile(to, n);
}

#ifdef ZYMWLAN_HAVE_ZLIB
size_t CaptureInput::Inflate(uint8_t *to, size_t n)
{
    z_stream &z = gzip_->stream;
    size_t got = 0;
    while (got < n && error_.empty()) {
        if (z.avail_in == 0) {
            size_t more = ReadFile(gzip_->input.data(), gzip_->input.size());
            if (more == 0) {
                if (gzip_->inMember && error_.empty())
                    error_ = "the gzip data is cut short";
                break;
            }
            z.next_in = gzip_->input.data();
            z.avail_in = (uInt)more;
        }
        if (!gzip_->inMember) { /* another member follows, as `cat a.gz b.gz` makes */
            inflateReset(&z);
            gzip_->inMember = true;
        }
        size_t room = n - got;
        if (room > UINT32_MAX)
            room = UINT32_MAX;
        z.next_out = to + got;
        z.avail_out = (uInt)room;
        int status = inflate(&z, Z_NO_FLUSH);
        got += room - z.avail_out;
        if (status == Z_STREAM_END)
            gzip_->inMember = false;
        else if (status == Z_BUF_ERROR && z.avail_in == 0)
            continue; /* more input needed */
        else if (status != Z_OK)
            error_ = std::string("the gzip data is damaged") +
                     (z.msg ? std::string(": ") + z.msg : "");
    }
    return got;
}
#else
size_t CaptureInput::Inflate(uint8_t *, size_t)
{
    return 0;
}
#endif

}  // namespace capture
