#pragma once

#include <array>
#include <ostream>
#include <streambuf>

namespace cantrel {

// An output stream over a file descriptor that remembers why a write failed
// (a full disk, a closed pipe), so the program can say so instead of
// reporting success. Writes after a failure are dropped.
class DescriptorOutput {
  public:
    explicit DescriptorOutput(int fd);
    std::ostream& Stream() { return stream_; }
    // Writes out what is buffered; false when anything could not be written.
    bool Flush();
    int Error() const { return buffer_.error; }

  private:
    struct Buffer : std::streambuf {
        explicit Buffer(int fd);
        int_type overflow(int_type c) override;
        int sync() override;
        bool Drain();
        int fd;
        int error = 0;
        std::array<char, 1 << 16> bytes;
    };
    Buffer buffer_;
    std::ostream stream_;
};

}  // namespace cantrel
