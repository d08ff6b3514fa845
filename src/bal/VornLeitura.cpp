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

bool PesaAbaixoDeZero(TVornBALModelo modelo) {
    return modelo == balToledo2090 || modelo == balDigitron || modelo == balLibratek;
}
} // namespace

TVornEstadoLeitura ClassificarPeso(TVornBALModelo modelo, double valor) {
    if (valor > 0) return TVornEstadoLeitura::Estavel;
    if (const auto estado = EstadoDoCodigo(valor)) return *estado;
    if (PesaAbaixoDeZero(modelo)) return TVornEstadoLeitura::Estavel;
    return EstadoDoCodigo(std::trunc(valor)).value_or(TVornEstadoLeitura::Erro);
}

std::optional<double> TVornLeitura::Peso() const {
    if (Estado != TVornEstadoLeitura::Estavel) return std::nullopt;
    return Codigo;
}

QJsonObject TVornLeitura::ParaJson() const {
    QJsonObject objeto;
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
    return objeto;
}

TVornLeitura NovaLeitura(const QString& balanca, TVornBALModelo modelo, double valor,
                         const QByteArray& resposta, const QDateTime& momento, quint64 seq) {
    TVornLeitura leitura;
    leitura.Balanca = balanca;
    leitura.Estado = ClassificarPeso(modelo, valor);
    leitura.Codigo = valor;
    leitura.Resposta = resposta;
    leitura.Momento = momento.toUTC();
    leitura.Seq = seq;
    return leitura;
}
