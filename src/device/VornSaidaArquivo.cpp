#include "VornSaidaArquivo.h"

#include "VornErroSistema.h"
#include "VornErros.h"
#include "VornSaidaSistema.h"

#include <QRegularExpression>

#include <chrono>
#include <thread>

void ErroES(int erro, const QString& caminho) {
    throw EVornErro(
        QStringLiteral("Erro de E/S %1 em %2: %3").arg(erro).arg(caminho, TextoErroSistema(erro)));
}

void NaoEArquivo(const QString& Porta, const QString& natureza) {
    throw EVornErro(QStringLiteral("A porta %1 é %2, não um arquivo comum").arg(Porta, natureza));
}

QString CaminhoSaida(const QString& Porta) {
    if (Porta.left(5).toUpper() == QLatin1String("FILE:")) return Porta.mid(5);
    static const QRegularExpression lpt(QStringLiteral("^LPT([0-9]{1,9})$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const auto m = lpt.match(Porta);
    if (m.hasMatch() && m.captured(1).toInt() >= 1) return CaminhoParalela(m.captured(1).toInt());
    return Porta;
}

namespace {
void Gravar(const QString& Porta, const QByteArray& dados, bool dispositivo, TModoSaida modo, int pedaco,
            int intervaloMs) {
    const QString caminho = CaminhoSaida(Porta);
    TSaidaAberta saida(Porta, caminho, dispositivo, modo);
    const qsizetype n = pedaco > 0 ? pedaco : dados.size();
    int erro = 0;
    for (qsizetype pos = 0; pos < dados.size() && erro == 0; pos += n) {
        erro = saida.Escrever(dados.constData() + pos, qMin(n, dados.size() - pos));
        if (erro == 0 && intervaloMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(intervaloMs));
    }
    const int aoFechar = saida.Fechar();
    if (erro == 0) erro = aoFechar;
    if (erro != 0) ErroES(erro, caminho);
}
} // namespace

void GravarSaida(const QString& Porta, const QByteArray& dados, bool dispositivo, int pedaco,
                 int intervaloMs) {
    Gravar(Porta, dados, dispositivo, dispositivo ? TModoSaida::Dispositivo : TModoSaida::Acrescentar, pedaco,
           intervaloMs);
}

void IniciarSaida(const QString& Porta, bool dispositivo) {
    if (dispositivo) {
        Gravar(Porta, QByteArray(), true, TModoSaida::Dispositivo, 0, 0);
        return;
    }
    // A new file: the old one removed first (a fresh file even where it was
    // read-only), then created only if nothing took the name meanwhile; where
    // removing is not allowed it is emptied in place.
    const bool livre = LiberarNome(Porta, CaminhoSaida(Porta));
    Gravar(Porta, QByteArray(), false, livre ? TModoSaida::Novo : TModoSaida::Esvaziar, 0, 0);
}
