#include "VornImpressora.h"

#include "VornErros.h"

#include <cups/cups.h>

namespace {
const char* const TituloTrabalho = "VornDevice";

// "\\server\share" -> "share"; an empty text for any other form.
QString NomeCompartilhado(const QString& entrada) {
    if (!entrada.startsWith(QLatin1String("\\\\"))) return {};
    const qsizetype barra = entrada.indexOf(QLatin1Char('\\'), 2);
    return barra < 0 ? QString() : entrada.mid(barra + 1);
}
} // namespace

TImpressoras ListarImpressoras() {
    TImpressoras r;
    cups_dest_t* destinos = nullptr;
    const int n = cupsGetDests(&destinos);
    QString padrao;
    for (int i = 0; i < n; ++i) {
        const QString nome = QString::fromUtf8(destinos[i].name);
        if (destinos[i].is_default) padrao = nome;
        if (destinos[i].instance == nullptr) r.Nomes << nome;
    }
    cupsFreeDests(n, destinos);
    if (!padrao.isEmpty()) r.Padrao = int(r.Nomes.indexOf(padrao));
    return r;
}

QString NomeImpressora(const QString& Porta) {
    return Porta.left(4).toUpper() == QLatin1String("RAW:") ? Porta.mid(4) : Porta;
}

int AcharImpressora(const QString& Porta, const TImpressoras& lista) {
    const QString nome = NomeImpressora(Porta);
    if (nome == QLatin1String("*")) {
        if (lista.Padrao >= 0) return lista.Padrao;
        if (!lista.Nomes.isEmpty()) return 0;
        throw EVornErro(QStringLiteral("Erro Nenhuma impressora Padrão foi detectada"));
    }
    for (qsizetype i = 0; i < lista.Nomes.size(); ++i)
        if (lista.Nomes[i].compare(nome, Qt::CaseInsensitive) == 0) return int(i);
    for (qsizetype i = 0; i < lista.Nomes.size(); ++i) {
        const QString share = NomeCompartilhado(lista.Nomes[i]);
        if (!share.isEmpty() && share.compare(nome, Qt::CaseInsensitive) == 0) return int(i);
    }
    throw EVornErro(QStringLiteral("Impressora não encontrada [%1]").arg(nome));
}

void VerificarImpressora(const QString& Porta) {
    AcharImpressora(Porta, ListarImpressoras());
}

void ImprimirRaw(const QString& Porta, const QByteArray& dados) {
    const TImpressoras lista = ListarImpressoras();
    const QString impressora = lista.Nomes[AcharImpressora(Porta, lista)];
    // CUPS refuses an empty document; with nothing to print there is no job to make.
    if (dados.isEmpty()) return;
    const QByteArray fila = impressora.toUtf8();

    const int trabalho = cupsCreateJob(CUPS_HTTP_DEFAULT, fila.constData(), TituloTrabalho, 0, nullptr);
    if (trabalho == 0) throw EVornErro(QStringLiteral("Impressora não encontrada [%1]").arg(impressora));

    // A job whose data did not reach the server is reported, never taken as printed.
    const auto falhou = [&] {
        cupsCancelJob2(CUPS_HTTP_DEFAULT, fila.constData(), trabalho, 1);
        return EVornErro(QStringLiteral("Erro ao enviar dados para a porta: %1").arg(Porta));
    };
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, fila.constData(), trabalho, TituloTrabalho, CUPS_FORMAT_RAW,
                          1) != HTTP_STATUS_CONTINUE)
        throw falhou();
    const bool escrito = cupsWriteRequestData(CUPS_HTTP_DEFAULT, dados.constData(), size_t(dados.size())) ==
                         HTTP_STATUS_CONTINUE;
    const bool concluido = cupsFinishDocument(CUPS_HTTP_DEFAULT, fila.constData()) == IPP_STATUS_OK;
    if (!escrito || !concluido) throw falhou();
}
