// vornbal ports: the serial ports this machine has, without opening any.
#include "VornCliApoio.h"
#include "VornCliComandos.h"

#include "PortasSeriais.h"
#include "VornApresentacao.h"

int ComandoPorts(const QStringList& argumentos) {
    QCommandLineParser p;
    p.setApplicationDescription(
        QStringLiteral("Lists the serial ports present, one per line: device path and description,\n"
                       "separated by a tab.  No port is opened.  Pseudo-terminals (such as a\n"
                       "simulator's) are not listed."));
    if (!AnalisarComando(p, QStringLiteral("ports"), argumentos, QString())) return SaidaOk;
    SemArgumentos(p);
    for (const TPortaEncontrada& porta : ListarPortasSeriais())
        EscreverLinha(EscaparControles(porta.Caminho) + QLatin1Char('\t') +
                      EscaparControles(porta.DescricaoInglesa));
    return SaidaOk;
}
