#pragma once
// Raw printer ports on CUPS.  The printer list and the default printer come from the
// CUPS server the process talks to (CUPS_SERVER, client.conf, or the local one); each
// send is one raw job titled "VornDevice".
//
// Share names: a network printer named "\\server\share" can also be found by its share
// name alone.  CUPS queue names cannot hold a backslash, so on CUPS that rule only finds
// such names when a list holds them; queues shared from another CUPS server appear under
// their own queue name and match by it.
#include <QByteArray>
#include <QString>
#include <QStringList>

struct TImpressoras {
    QStringList Nomes; // in the server's order, one entry per queue (instances left out)
    int Padrao = -1;   // position of the default printer, -1 when there is none
};

// The queues of the CUPS server; an unreachable server gives an empty list, and so
// does one that does not accept the connection within 3 s or stays silent for 3 s.
TImpressoras ListarImpressoras();

// The printer name a raw port addresses: the port name without "RAW:".
QString NomeImpressora(const QString& Porta);

// Whether the port's printer name can be a CUPS queue name ("*" included): the server
// is asked about no other name.
bool PodeSerImpressora(const QString& Porta);

// The position in `lista` of the printer the port addresses: "*" the default (else the
// first); otherwise the name, letter case ignored, then a network printer's share name.
// Raises "Erro Nenhuma impressora Padrão foi detectada" or "Impressora não encontrada [%s]".
int AcharImpressora(const QString& Porta, const TImpressoras& lista);

// Activation: the printer must exist now (a name no queue can have never does).
void VerificarImpressora(const QString& Porta);

// One raw job with `dados` on the printer the port addresses (the printer is looked up
// even when `dados` is empty, but then no job is made: CUPS refuses empty documents).  A printer that refuses
// the job raises "Impressora não encontrada [%s]"; a job whose data CUPS did not take raises "Erro ao enviar
// dados para a porta: %s" with the port name.
void ImprimirRaw(const QString& Porta, const QByteArray& dados);
