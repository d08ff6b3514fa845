#pragma once
// The serial ports this Linux machine really has, found in sysfs without opening any of
// them: on-board UARTs, USB adapters (with the adapter's maker and product), and so on.
#include "PortasSeriais.h"

// Entries of `raizTty` (normally /sys/class/tty) backed by a device: virtual terminals,
// pseudo-terminals and the placeholders a UART driver registers without hardware (type 0)
// are left out.  Sorted by name, numbers in numeric order (ttyS2 before ttyS10).  The
// links in `pastaPorId` name the ports they point at.
QList<TPortaEncontrada>
ListarPortasSeriaisLinux(const QString& raizTty = QStringLiteral("/sys/class/tty"),
                         const QString& pastaPorId = QStringLiteral("/dev/serial/by-id"));
