#pragma once
// The CUPS client library, opened on the first use of a printer port rather than
// linked: a program that never prints (the service, which refuses printer ports, and
// every command on another kind of port) neither loads it nor the dozen libraries it
// pulls in.  Only the functions the printer port calls are resolved.
#include <cups/cups.h>

struct TVornCups {
    decltype(&::cupsServer) cupsServer;
    decltype(&::ippPort) ippPort;
    decltype(&::cupsEncryption) cupsEncryption;
    decltype(&::httpConnect2) httpConnect2;
    decltype(&::httpSetTimeout) httpSetTimeout;
    decltype(&::httpClose) httpClose;
    decltype(&::cupsGetDests2) cupsGetDests2;
    decltype(&::cupsFreeDests) cupsFreeDests;
    decltype(&::cupsCreateJob) cupsCreateJob;
    decltype(&::cupsCancelJob2) cupsCancelJob2;
    decltype(&::cupsStartDocument) cupsStartDocument;
    decltype(&::cupsWriteRequestData) cupsWriteRequestData;
    decltype(&::cupsFinishDocument) cupsFinishDocument;
};

// The library's functions, loaded once by the first caller of any thread and kept for
// the life of the process.  Raises EVornErro naming the library, why it failed and the
// package that brings it, on this and every later call, when it cannot be loaded.
const TVornCups& Cups();
