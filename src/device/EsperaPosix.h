#pragma once
// The waits the POSIX port layers share: a descriptor together with the interruption.
#include <poll.h>

class TVornInterrupcao;

// poll() on `p` alone, except that the interruption, once set, ends the wait as a
// time-out (0).  Otherwise poll's own result (errno set when below 0).
int EsperarDescritor(pollfd& p, int ms, const TVornInterrupcao* interrupcao);

// The open port `fd` has failed: hung up, in error, or readable with nothing to read
// while nothing is held from it (`nadaGuardado`).  Asks without waiting or reading.
bool DescritorFalhou(int fd, bool nadaGuardado);
