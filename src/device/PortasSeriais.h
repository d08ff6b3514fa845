#pragma once
// The serial ports this machine has, for a user to pick from.  On Linux they are found
// in sysfs without opening any of them (on-board UARTs, USB adapters with their maker
// and product; PortasSeriaisLinux.h); on Windows COM1 to COM256 are tried as
// AcharPortasSeriais does, and named by the system's device list where it has a name.
#include <QList>
#include <QString>

struct TPortaEncontrada {
    QString Caminho;   // the port to open, e.g. /dev/ttyUSB0 or COM3
    QString Descricao; // e.g. "FTDI FT232R USB UART (0403:6001)" or "Porta serial (pnp)"
    // The stable name udev gives a USB adapter, the same whichever socket it is plugged
    // into, e.g. /dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0; empty
    // when there is none (always on Windows).
    QString PorId;
    // Descricao in English, as the command-line tool and the service speak: "Serial port
    // (pnp)"; a USB adapter's maker and product, or the system's own name for the port,
    // read the same in both.
    QString DescricaoInglesa = {};
};

QList<TPortaEncontrada> ListarPortasSeriais();
