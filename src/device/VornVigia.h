#pragma once
// TVornVigia: a watch for bytes arriving at one open serial or TCP port
// (TVornDevice::Vigiar).  While it lives, the event loop of the thread that made it
// calls the watch's function when bytes arrive, and again on every turn once the port
// has failed (so the caller asks PortaFalhou and closes).  Each watch is one source of
// that loop: one thread can watch many ports.  A watch ends before its port closes.
//
// On Linux a watch is a notifier on the port's descriptor; on Windows the loop waits
// for an event of the port: a serial port's overlapped read of one byte (the byte
// joins what the next read returns), the event Winsock signals for a socket.
class TVornVigia {
public:
    TVornVigia() = default;
    virtual ~TVornVigia() = default;
    TVornVigia(const TVornVigia&) = delete;
    TVornVigia& operator=(const TVornVigia&) = delete;
};
