#pragma once
// Qt delivers events (the calls queued to a handle's thread, the ticks of its monitor
// timer) only in a program that has a QCoreApplication.  A host in another language
// has none: the library makes one, the first time a handle is made, on a thread of
// its own that runs its loop and nothing else.  A Qt host's application object is
// used as it is, and its loop need not run.
void GarantirAplicacao();
