// The yardstick for the service's live latency: the least a reader of a pseudo-
// terminal can do, select() then read(), with the clock read as the bytes arrive.
// Prints one line per read on standard output, "NANOSECONDS HEX" (CLOCK_MONOTONIC,
// the clock Python's perf_counter_ns reads), and stops after COUNT reads or when the
// line hangs up.
//   vornbal_leitor_cru PATH COUNT
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <fcntl.h>
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PATH COUNT\n", argv[0]);
        return 2;
    }
    const int fd = ::open(argv[1], O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        std::perror(argv[1]);
        return 1;
    }
    termios t{};
    ::tcgetattr(fd, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(fd, TCSANOW, &t);
    std::fprintf(stderr, "ready\n");
    const long leituras = std::atol(argv[2]);
    unsigned char buffer[4096];
    for (long n = 0; n < leituras;) {
        fd_set conjunto;
        FD_ZERO(&conjunto);
        FD_SET(fd, &conjunto);
        if (::select(fd + 1, &conjunto, nullptr, nullptr, nullptr) < 0) return 1;
        const ssize_t lidos = ::read(fd, buffer, sizeof buffer);
        timespec agora;
        ::clock_gettime(CLOCK_MONOTONIC, &agora);
        if (lidos <= 0) break;
        std::printf("%lld ", static_cast<long long>(agora.tv_sec) * 1000000000LL + agora.tv_nsec);
        for (ssize_t i = 0; i < lidos; ++i)
            std::printf("%02x", buffer[i]);
        std::printf("\n");
        std::fflush(stdout);
        ++n;
    }
    return 0;
}
