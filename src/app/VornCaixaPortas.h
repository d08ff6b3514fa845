#pragma once
// TVornCaixaPortas: the window's port box.  Its list holds the fixed names first, then
// the serial ports this machine has (path, description and stable udev name), then the
// extra names the environment gives; the system's ports are looked for again each time
// the list opens, so an adapter plugged in meanwhile shows up.  Whatever an item shows,
// choosing it puts only its bare path into the text, and the text is the port: typed
// text counts as it is.
#include "PortasSeriais.h"

#include <QComboBox>
#include <QList>
#include <QStringList>

#include <functional>

class TVornCaixaPortas : public QComboBox {
    Q_OBJECT
public:
    // `extras` are named after the system's ports, each "name" or "name=description".
    TVornCaixaPortas(const QStringList& fixas, const QStringList& extras, QWidget* parent);

    // Where the system's ports come from.
    std::function<QList<TPortaEncontrada>()> ListarPortas = [] { return ListarPortasSeriais(); };

    // Lists the system's ports again, keeping the text as it is.
    void Reexaminar();

    // What the list says of a port (its description), empty when it says nothing.
    QString Descricao(const QString& Porta) const;

    // "/dev/ttyUSB0 — FTDI FT232R USB UART (0403:6001) — /dev/serial/by-id/usb-FTDI…"
    static QString TextoDoItem(const TPortaEncontrada& Porta);

    void showPopup() override;

private:
    void Acrescentar(const TPortaEncontrada& Porta);
    void EscolherItem(int indice);

    int fQuantasFixas;
    QList<TPortaEncontrada> fExtras;
};
