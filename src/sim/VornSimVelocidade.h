#pragma once
// The one line setting a pseudo-terminal keeps: the speed its reader set.  Data bits
// and parity always read back as 8N1 there, so a simulated scale can tell a reader
// at the wrong speed, and nothing else, from the other side.

// The output speed in baud of the line behind `fd` (either side of a
// pseudo-terminal, or a serial port); 0 when it cannot be read.
int VelocidadeDaLinha(int fd);
