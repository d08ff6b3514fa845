#include "VornCLeitura.h"

#include "VornUtil.h"

#include <cstring>

namespace {
int32_t EstadoC(TVornEstadoLeitura estado) {
    switch (estado) {
    case TVornEstadoLeitura::Estavel:
        return VORNBAL_ESTAVEL;
    case TVornEstadoLeitura::Instavel:
        return VORNBAL_INSTAVEL;
    case TVornEstadoLeitura::Zero:
        return VORNBAL_ZERO;
    case TVornEstadoLeitura::AbaixoDeZero:
        return VORNBAL_ABAIXO_DE_ZERO;
    case TVornEstadoLeitura::Sobrepeso:
        return VORNBAL_SOBREPESO;
    case TVornEstadoLeitura::Erro:
        return VORNBAL_ERRO;
    case TVornEstadoLeitura::Offline:
        return VORNBAL_OFFLINE;
    }
    return VORNBAL_ERRO;
}

int32_t DetalheC(const QString& detalhe) {
    if (detalhe.isEmpty()) return VORNBAL_DETALHE_NENHUM;
    return detalhe == QLatin1String(SemResposta) ? VORNBAL_DETALHE_SEM_RESPOSTA
                                                 : VORNBAL_DETALHE_NAO_RECONHECIDA;
}
} // namespace

VornBALLeitura LeituraC(const TVornLeitura& leitura) {
    VornBALLeitura c{};
    c.estado = EstadoC(leitura.Estado);
    c.detalhe = DetalheC(leitura.Detalhe);
    c.peso = leitura.Peso().value_or(0);
    c.codigo = leitura.Codigo;
    c.momento = leitura.Momento.isValid() ? leitura.Momento.toMSecsSinceEpoch() : 0;
    c.seq = leitura.Seq;
    std::strcpy(c.unidade, "kg");
    return c;
}

QByteArray RespostaComoNoLog(const TVornLeitura& leitura) {
    return TraduzirNaoImprimiveis(leitura.Resposta).toUtf8();
}
