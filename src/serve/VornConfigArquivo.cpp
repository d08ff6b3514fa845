#include "VornConfigArquivo.h"

#include "VornIni.h"
#include "VornOpcoesBalanca.h"

namespace {

const QString SecaoMqtt = QStringLiteral("mqtt");
const QString SecaoServico = QStringLiteral("service");

QString Onde(const QString& arquivo, int linha, const QString& secao) {
    return QStringLiteral("%1:%2 [%3]").arg(arquivo).arg(linha).arg(secao);
}

// Each key of `secao` through its row of `tabela`, in the file's order.
template <class TConfig, std::size_t N>
void AplicarSecao(const std::array<TOpcaoConfig<TConfig>, N>& tabela, const TSecaoIni& secao,
                  const QString& arquivo, TConfig& config) {
    for (const TChaveIni& c : secao.Chaves) {
        const QString onde = Onde(arquivo, c.Linha, secao.Nome);
        const TOpcaoConfig<TConfig>* opcao = OpcaoDaChave(tabela, c.Chave);
        if (!opcao) RecusarOpcao(onde, QStringLiteral("unknown key '%1'").arg(c.Chave));
        opcao->Definir(config, c.Valor, onde + QLatin1Char(' ') + c.Chave);
    }
}

TVornConfigBalanca LerBalanca(const TSecaoIni& secao, const QString& arquivo) {
    for (const TChaveIni& c : secao.Chaves)
        if (!OpcaoDaChave(OpcoesBalanca, c.Chave))
            RecusarOpcao(Onde(arquivo, c.Linha, secao.Nome), QStringLiteral("unknown key '%1'").arg(c.Chave));
    const auto chave = [&](const TOpcaoBalanca& o) -> const TChaveIni* {
        for (const TChaveIni& c : secao.Chaves)
            if (o.Chave && c.Chave == QLatin1String(o.Chave)) return &c;
        return nullptr;
    };
    return BalancaDasOpcoes(
        [&](const TOpcaoBalanca& o) -> std::optional<QString> {
            if (!o.Chave) return secao.Nome;
            const TChaveIni* c = chave(o);
            return c ? std::optional(c->Valor) : std::nullopt;
        },
        [&](const TOpcaoBalanca& o) {
            const TChaveIni* c = chave(o);
            const QString onde = Onde(arquivo, c ? c->Linha : secao.Linha, secao.Nome);
            return o.Chave ? onde + QLatin1Char(' ') + QLatin1String(o.Chave) : onde;
        });
}

} // namespace

void LerConfigArquivo(const QString& arquivo, TVornConfigServico& config) {
    for (const TSecaoIni& secao : LerIni(arquivo)) {
        if (secao.Nome == SecaoMqtt) {
            if (secao.Chaves.isEmpty()) continue;
            config.Mqtt = ConfigMqttPadrao();
            AplicarSecao(OpcoesMqtt, secao, arquivo, *config.Mqtt);
        } else if (secao.Nome == SecaoServico) {
            AplicarSecao(OpcoesServico, secao, arquivo, config);
        } else if (secao.Nome.compare(SecaoMqtt, Qt::CaseInsensitive) == 0 ||
                   secao.Nome.compare(SecaoServico, Qt::CaseInsensitive) == 0) {
            RecusarOpcao(
                Onde(arquivo, secao.Linha, secao.Nome),
                QStringLiteral("mqtt and service are reserved section names, written in lower case"));
        } else {
            config.Balancas << LerBalanca(secao, arquivo);
        }
    }
}
