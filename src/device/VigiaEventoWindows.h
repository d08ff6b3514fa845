#pragma once
// The watch of a Windows port (serial and TCP alike): an event of the port's own that
// the thread's event loop waits for.  At each signal the loop calls `acordar`, which
// collects what the event announced, tells the watcher and arms the event again.
#include "VornVigia.h"

#include <functional>
#include <memory>

// `evento` is the event's HANDLE (spelled void* so that this header brings no system
// header, whose order Winsock cares about).
std::unique_ptr<TVornVigia> VigiarEvento(void* evento, std::function<void()> acordar,
                                         std::function<void()> encerrar);
