#pragma once
// The serial ports this Linux machine really has, found in sysfs without opening any of
// them: on-board UARTs, USB adapters (with the adapter's maker and product), and so on.
#include <QList>
#include <QString>

struct TPortaSerialLinux {
    QString Caminho;   // the device to open, e.g. /dev/ttyUSB0
    QString Descricao; // e.g. "FTDI FT232R USB UART (0403:6001)" or "Porta serial (pnp)"
    // The stable name udev gives a USB adapter, the same whichever socket it is plugged
    // into, e.g. /dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0; empty
    // when there is none.
    QString PorId;
    // Descricao in English, as the command-line tool and the service speak: "Serial port
    // (pnp)"; a USB adapter's maker and product read the same in both.
    QString DescricaoInglesa = {};
};

// Entries of `raizTty` (normally /sys/class/tty) backed by a device: virtual terminals,
// pseudo-terminals and the placeholders a UART driver registers without hardware (type 0)
// are left out.  Sorted by name, numbers in numeric order (ttyS2 before ttyS10).  The
// links in `pastaPorId` name the ports they point at.
QList<TPortaSerialLinux>
ListarPortasSeriaisLinux(const QString& raizTty = QStringLiteral("/sys/class/tty"),
                         const QString& pastaPorId = QStringLiteral("/dev/serial/by-id"));
