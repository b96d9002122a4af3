/*
 * Puts a buffer over file descriptor 1 behind std::cout and decides the exit status by whether
 * everything reached it. The constructor swaps the buffer in, the command prints, and finish
 * flushes, restores the old buffer and reports a failure. The buffer, the pointer to the old one
 * and the committed text are shared by the whole file, so one CheckedOutput is expected at a time.
 */
#include "output/checked_output.hpp"

#include "output/tool_error.hpp"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <streambuf>
#include <unistd.h>

namespace quelldex::tool {

namespace {

// A buffer over file descriptor 1 that keeps the first write error.
class DescriptorBuffer : public std::streambuf {
public:
    DescriptorBuffer() { setp(bytes_, bytes_ + sizeof bytes_); }
    int error() const noexcept { return error_; }
    bool failed() const noexcept { return error_ != 0; }

protected:
    int_type overflow(int_type c) override {
        if (!writeOut()) return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override { return writeOut() ? 0 : -1; }

private:
    // Writes the buffer out whole; false, for good, once a write failed.
    bool writeOut() {
        const char* at = pbase();
        while (!failed() && at < pptr()) {
            // A write may take only part of the bytes: if 60 of 100 go out, the next round offers
            // the other 40. An interrupted call is repeated, and a result of zero counts as EIO so
            // that the loop cannot go on forever.
            const ssize_t written = ::write(1, at, static_cast<std::size_t>(pptr() - at));
            if (written > 0) at += written;
            else if (written < 0 && errno != EINTR) error_ = errno;
            else if (written == 0) error_ = EIO;
        }
        setp(bytes_, bytes_ + sizeof bytes_);  // what could not be written is dropped
        return !failed();
    }

    char bytes_[64 << 10];
    int error_ = 0;
};

DescriptorBuffer buffer;
std::streambuf* replaced = nullptr;
std::string committed;

}  // namespace

CheckedOutput::CheckedOutput() { replaced = std::cout.rdbuf(&buffer); }

CheckedOutput::~CheckedOutput() {
    if (replaced) std::cout.rdbuf(replaced);
    replaced = nullptr;
}

int CheckedOutput::finish(int status) {
    // The flush comes before the test, since short output may meet its first write here.
    std::cout.flush();
    const bool written = !buffer.failed() && std::cout.good();
    std::cout.rdbuf(replaced);
    // Tells the destructor that the stream has already been restored.
    replaced = nullptr;
    if (written) return status;
    std::string message = "quelldex: cannot write the output: ";
    message += buffer.failed() ? std::strerror(buffer.error()) : "the output stream failed";
    if (!committed.empty()) message += "; " + committed + " all the same";
    std::cerr << message << '\n';
    return kNothingFound;
}

void noteCommitted(const std::string& what) { committed = what; }

}  // namespace quelldex::tool
