#pragma once
// Qt delivers events (the calls queued to a handle's thread, the ticks of its monitor
// timer) only in a program that has a QCoreApplication.  A host in another language
// has none: the library makes one while a handle exists, on a thread of its own that
// runs its loop and nothing else.  A Qt host's application object is used as it is,
// and its loop need not run.
//
// Each handle holds the application; when the last hold ends, the library's own
// application is left and its thread joined.  A host that ends with a handle still
// open ends with the thread running: nothing of the library waits for it or destroys
// it at the process's exit (on Windows the system has ended every other thread
// before it unloads the DLLs, and a wait for one of them would never end).
class TVornCAplicacao {
public:
    TVornCAplicacao();
    ~TVornCAplicacao();
    TVornCAplicacao(const TVornCAplicacao&) = delete;
    TVornCAplicacao& operator=(const TVornCAplicacao&) = delete;
};
