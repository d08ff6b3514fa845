#include "VornLeitura.h"

#include "VornApresentacao.h"
#include "VornCodigos.h"
#include "VornUtil.h"

#include <QJsonValue>

#include <cmath>

const char* NomeEstado(TVornEstadoLeitura estado) {
    switch (estado) {
    case TVornEstadoLeitura::Estavel:
        return "stable";
    case TVornEstadoLeitura::Instavel:
        return "unstable";
    case TVornEstadoLeitura::Zero:
        return "zero";
    case TVornEstadoLeitura::AbaixoDeZero:
        return "under_zero";
    case TVornEstadoLeitura::Sobrepeso:
        return "overload";
    case TVornEstadoLeitura::Erro:
        return "error";
    case TVornEstadoLeitura::Offline:
        return "offline";
    }
    return "error";
}

namespace {
std::optional<TVornEstadoLeitura> EstadoDoCodigo(double codigo) {
    if (codigo == VornCodigo::Zero) return TVornEstadoLeitura::Zero;
    if (codigo == VornCodigo::Instavel) return TVornEstadoLeitura::Instavel;
    if (codigo == VornCodigo::Negativo) return TVornEstadoLeitura::AbaixoDeZero;
    if (codigo == VornCodigo::Erro) return TVornEstadoLeitura::Erro;
    if (codigo == VornCodigo::Sobrepeso) return TVornEstadoLeitura::Sobrepeso;
    return std::nullopt;
}
} // namespace

TVornEstadoLeitura ClassificarPeso(TVornBALModelo modelo, double valor) {
    if (valor > 0) return TVornEstadoLeitura::Estavel;
    if (const auto estado = EstadoDoCodigo(valor)) return *estado;
    if (FichaModelo(modelo).AbaixoDeZero) return TVornEstadoLeitura::Estavel;
    return EstadoDoCodigo(std::trunc(valor)).value_or(TVornEstadoLeitura::Erro);
}

std::optional<double> TVornLeitura::Peso() const {
    if (Estado != TVornEstadoLeitura::Estavel) return std::nullopt;
    return Codigo;
}

QJsonObject TVornLeitura::ParaJson() const {
    QJsonObject objeto;
    // Readings travel beside other messages (the live connection's states): each says what it is.
    objeto.insert(QStringLiteral("type"), QStringLiteral("reading"));
    objeto.insert(QStringLiteral("scale"), Balanca);
    objeto.insert(QStringLiteral("status"), QLatin1String(NomeEstado(Estado)));
    const auto peso = Peso();
    objeto.insert(QStringLiteral("weight"), peso ? QJsonValue(*peso) : QJsonValue(QJsonValue::Null));
    objeto.insert(QStringLiteral("code"), Codigo);
    objeto.insert(QStringLiteral("unit"), QStringLiteral("kg"));
    objeto.insert(QStringLiteral("reply_hex"), QString::fromLatin1(Resposta.toHex()));
    objeto.insert(QStringLiteral("reply"), TraduzirNaoImprimiveis(Resposta));
    objeto.insert(QStringLiteral("ts"), Momento.toUTC().toString(Qt::ISODateWithMs));
    objeto.insert(QStringLiteral("seq"), static_cast<qint64>(Seq));
    if (!Detalhe.isEmpty()) objeto.insert(QStringLiteral("detail"), Detalhe);
    return objeto;
}

const char* const RespostaNaoReconhecida = "unrecognised reply";
const char* const SemResposta = "no reply";

namespace {
TVornLeitura Leitura(const QString& balanca, TVornEstadoLeitura estado, double codigo,
                     const QByteArray& resposta, const QDateTime& momento, quint64 seq) {
    TVornLeitura leitura;
    leitura.Balanca = balanca;
    leitura.Estado = estado;
    leitura.Codigo = codigo;
    leitura.Resposta = resposta;
    leitura.Momento = momento.toUTC();
    leitura.Seq = seq;
    return leitura;
}
} // namespace

TVornLeitura NovaLeitura(const QString& balanca, TVornBALModelo modelo, double valor,
                         const QByteArray& resposta, const QDateTime& momento, quint64 seq, int posIni,
                         int posFim) {
    TVornLeitura leitura = Leitura(balanca, ClassificarPeso(modelo, valor), valor, resposta, momento, seq);
    const TFichaModelo& ficha = FichaModelo(modelo);
    if (posIni == 0 && posFim == 0) {
        posIni = ficha.PosIni;
        posFim = ficha.PosFim;
    }
    if (!ficha.Reconhecer(resposta, posIni, posFim, SeparadorDecimal())) {
        leitura.Estado = TVornEstadoLeitura::Erro;
        leitura.Detalhe = QString::fromLatin1(resposta.isEmpty() ? SemResposta : RespostaNaoReconhecida);
    }
    return leitura;
}

TVornLeitura LeituraOffline(const QString& balanca, const QDateTime& momento, quint64 seq) {
    return Leitura(balanca, TVornEstadoLeitura::Offline, VornCodigo::Erro, QByteArray(), momento, seq);
}
