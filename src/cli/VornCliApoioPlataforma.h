#pragma once
// What the command line's shared support does differently on each system, in
// VornCliApoioLinux.cpp and VornCliApoioWindows.cpp (the build takes one); the stop
// requests are declared in VornCliApoio.h.

// Drops what standard output holds unwritten, so that a failed write is not tried
// (and reported) again at the next flush.
void DescartarSaidaPendente();

// A reader that goes away (a log collector restarted, a pipe into head) makes a
// write fail, which each writer handles, instead of ending the program: the service
// keeps serving without its log.  Linux ignores SIGPIPE for it; on Windows such a
// write only fails.
void SobreviverAoLeitorQueSai();
