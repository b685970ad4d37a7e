/*
 * Collects stream output in a 64 KiB buffer and writes it to a POSIX descriptor when the buffer
 * fills or is flushed, keeping the first errno.
 */
#include "cli/descriptor_output.h"

#include <unistd.h>

#include <cerrno>

namespace cantrel {

DescriptorOutput::Buffer::Buffer(int descriptor) : fd(descriptor) {
    setp(bytes.data(), bytes.data() + bytes.size());
}

bool DescriptorOutput::Buffer::Drain() {
    const char* next = pbase();
    // write() may take only part of the bytes, so the rest is tried again; an interrupted call is
    // repeated.
    while (next < pptr() && error == 0) {
        const ssize_t n = ::write(fd, next, static_cast<std::size_t>(pptr() - next));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            error = errno;
        } else {
            next += n;
        }
    }
    // Emptied after a failure too, which is how later output gets dropped.
    setp(bytes.data(), bytes.data() + bytes.size());
    return error == 0;
}

DescriptorOutput::Buffer::int_type DescriptorOutput::Buffer::overflow(int_type c) {
    if (!Drain()) {
        return traits_type::eof();
    }
    // Called with eof, this only drains; there is no character to store.
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

int DescriptorOutput::Buffer::sync() {
    return Drain() ? 0 : -1;
}

DescriptorOutput::DescriptorOutput(int fd) : buffer_(fd), stream_(&buffer_) {}

bool DescriptorOutput::Flush() {
    stream_.flush();
    return buffer_.error == 0 && stream_.good();
}

}  // namespace cantrel
