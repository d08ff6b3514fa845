#pragma once
// Where `vornbal simulate` can play its scale besides TCP, in
// VornCliPortaSimuladaLinux.cpp and VornCliPortaSimuladaWindows.cpp (the build takes
// one): Linux makes pseudo-terminals for readers; Windows has none, and plays on a
// serial port instead (COMn, one end of a null modem whose other end the reader opens).

// Whether --port may name a serial port to play on.
bool SimulaEmPortaSerial();
