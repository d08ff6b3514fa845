#include "VornBALClass.h"

#include "VornBAL.h"
#include "VornCodigos.h"
#include "VornDevice.h"
#include "VornErros.h"
#include "VornTexto.h"
#include "VornUtil.h"

#include <QVarLengthArray>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>
#include <utility>

namespace {
const QByteArray Tracos(80, '-');
} // namespace

VornTexto::TPeso InterpretarGenerico(QByteArrayView resposta, int posIni, int posFim, char separador) {
    using namespace VornTexto;
    if (resposta.isEmpty()) return CampoIlegivel;
    // No positions, no field: the generic model reads nothing until it is told where.
    if (posIni == 0 && posFim == 0) return CampoIlegivel;
    return PesoOuCodigo(Aparar(Copiar(resposta, posIni, posFim)), separador, 1000,
                        TMarcas::TambemPontoEVirgula);
}

TVornBALClass::TVornBALClass(QObject* AOwner, TVornBALModelo modelo) : fpFicha(FichaModelo(modelo)) {
    const TVornBAL* componente = qobject_cast<const TVornBAL*>(AOwner);
    if (!componente) throw EVornErro(QStringLiteral("Essa Classe deve ser instanciada por TVornBAL"));
    fpDevice = componente->Device();
    // Every new model starts from the device's default line settings; whoever
    // configures the line does so after choosing the model.
    fpDevice->SetDefaultValues();
    fpModeloStr = QString::fromLatin1(fpFicha.ModeloStr);
    fpPosIni = fpFicha.PosIni;
    fpPosFim = fpFicha.PosFim;
}

TVornBALClass::~TVornBALClass() {
    fpDevice = nullptr;
}

void TVornBALClass::Ativar() {
    if (fpAtivo) return;
    // The header goes in first: a port that fails to open still leaves the attempt
    // in the log.
    const QString porta = fpDevice->Porta();
    QByteArray cabecalho = "\r\n" + Tracos + "\r\n";
    cabecalho += Bytes(QStringLiteral("ATIVAR - ") + DataHoraLog() + QStringLiteral(" - Modelo: ") +
                       fpModeloStr + QStringLiteral(" - Porta: ") + porta +
                       QStringLiteral("         Device: ") + fpDevice->DeviceToString(false));
    cabecalho += "\r\n" + Tracos + "\r\n";
    RegistrarLog(cabecalho, false);
    if (!porta.isEmpty()) fpDevice->Ativar();
    fpAtivo = true;
    fpUltimaResposta.clear();
    fpUltimoPesoLido = 0;
}

void TVornBALClass::Desativar() {
    if (!fpAtivo) return;
    if (!fpDevice->Porta().isEmpty()) fpDevice->Desativar();
    fpAtivo = false;
}

void TVornBALClass::SolicitarPeso() {
    // The request is a literal of the table: shared, never copied.
    EnviarSolicitacao(QByteArray::fromRawData(fpFicha.Pedido.data(), fpFicha.Pedido.size()),
                      fpFicha.LimparAntes);
}

void TVornBALClass::LeSerial(int MillisecTimeOut) {
    LerPacote(MillisecTimeOut);
    RegistrarResultado(fpUltimaResposta);
}

void TVornBALClass::LerPacote(int MillisecTimeOut) {
    fpUltimoPesoLido = 0;
    fpUltimaResposta.clear();
    fpLinhasLidas.clear();
    fpReconhecida = false;
    try {
        fpUltimoPesoLido = LerEInterpretar(MillisecTimeOut);
    } catch (const std::exception& e) {
        // A time-out, a port error or a reply the model cannot read: the reading
        // reports "error while reading" and goes on.
        fpUltimoPesoLido = VornCodigo::Erro;
        fpReconhecida = false;
        if (fpFicha.MensagemComoResposta) fpUltimaResposta = Bytes(MensagemDe(e));
    } catch (...) {
        fpUltimoPesoLido = VornCodigo::Erro;
        fpReconhecida = false;
    }
}

double TVornBALClass::LerEInterpretar(int MillisecTimeOut) {
    if (fpFicha.Linhas.Quantas > 0) return LerLinhas(MillisecTimeOut);
    const QByteArray& resposta = LerResposta(MillisecTimeOut);
    // Judged before the interpretation, which may cut the reply (Toledo's layout Eth).
    const bool forma = TemForma(resposta);
    return VornTexto::ValorOuCodigoErro(Julgar(forma, PesoDaResposta(resposta)));
}

bool TVornBALClass::TemForma(const QByteArray& resposta) const {
    return fpFicha.Formato(resposta, fpPosIni, fpPosFim);
}

VornTexto::TPeso TVornBALClass::Julgar(bool forma, const VornTexto::TPeso& peso) {
    fpReconhecida = forma && !peso.Falha && peso.Lido;
    return peso;
}

const QByteArray& TVornBALClass::LerResposta(int MillisecTimeOut, const QByteArray& terminador) {
    fpUltimaResposta =
        fpQuadro ? TirarDoQuadro(terminador) : fpDevice->LeString(MillisecTimeOut, 0, terminador);
    if (fpFicha.LinhaResposta != TLinhaResposta::Nenhuma)
        RegistrarResposta(fpUltimaResposta, fpFicha.LinhaResposta == TLinhaResposta::SemEspacoInicial);
    return fpUltimaResposta;
}

double TVornBALClass::LerLinhas(int MillisecTimeOut) {
    static const QByteArray cr(1, VornControle::CR);
    QVarLengthArray<double, 8> pesos;
    QVarLengthArray<bool, 8> lidas;
    for (int n = 0; n < fpFicha.Linhas.Quantas; ++n) {
        // A line the model cannot read ends the reading as a port error would.
        const QByteArray& linha = LerResposta(MillisecTimeOut, cr);
        fpLinhasLidas += linha + cr;
        const bool forma = TemForma(linha);
        pesos.append(VornTexto::ValorOuErro(Julgar(forma, PesoDaResposta(linha))));
        lidas.append(fpReconhecida);
    }
    // Only the lines that must agree give the weight: a line before them (one that
    // only settles the scale, the tail of an older reading) may be anything.
    fpReconhecida =
        std::all_of(lidas.end() - fpFicha.Linhas.Concordantes, lidas.end(), [](bool l) { return l; });
    return fpFicha.Linhas.Peso({pesos.constData(), size_t(pesos.size())});
}

double TVornBALClass::LePeso(int MillisecTimeOut) {
    if (fpFicha.RepetirEnquantoInstavel) return EsperarPesoEstavel(MillisecTimeOut, !fpFicha.SoEscuta);
    SolicitarPeso();
    Pausar(fpFicha.PausaMs);
    LeSerial(MillisecTimeOut);
    return fpUltimoPesoLido;
}

double TVornBALClass::EsperarPesoEstavel(int MillisecTimeOut, bool ReenviarSolicitacao) {
    using Relogio = std::chrono::steady_clock;
    const auto prazo = Relogio::now() + std::chrono::milliseconds(MillisecTimeOut);
    double resultado = VornCodigo::Instavel;
    while (resultado == VornCodigo::Instavel && Relogio::now() < prazo) {
        if (ReenviarSolicitacao) {
            SolicitarPeso();
            Pausar(fpFicha.PausaMs);
        }
        // What is left of the time-out, but never less than a second for one read.
        const auto resta =
            std::chrono::duration_cast<std::chrono::milliseconds>(prazo - Relogio::now()).count();
        const int tempo = int(std::clamp<long long>(resta < 0 ? -resta : resta, 1000, INT32_MAX));
        LeSerial(tempo);
        resultado = fpUltimoPesoLido;
    }
    return resultado;
}

double TVornBALClass::LerQuadroChegado(const QByteArray& quadro) {
    // The model's own read, with the frame where the port's bytes would be: the same
    // interpretation and the same log lines, overrides included.
    fpQuadro = quadro;
    try {
        LeSerial(0);
    } catch (...) {
        fpQuadro.reset();
        throw;
    }
    fpQuadro.reset();
    return fpUltimoPesoLido;
}

QByteArray TVornBALClass::TirarDoQuadro(const QByteArray& terminador) {
    if (terminador.isEmpty()) return std::exchange(*fpQuadro, QByteArray());
    const qsizetype fim = fpQuadro->indexOf(terminador);
    // As a terminated read that runs out of bytes: no reply.
    if (fim < 0) throw EVornErro(QStringLiteral("Timeout during operation"));
    const QByteArray linha = fpQuadro->first(fim);
    fpQuadro->remove(0, fim + terminador.size());
    return linha;
}

double TVornBALClass::InterpretarRepostaPeso(const QByteArray& aResposta) {
    return VornTexto::ValorOuErro(PesoDaResposta(aResposta));
}

VornTexto::TPeso TVornBALClass::PesoDaResposta(const QByteArray& resposta) {
    return fpFicha.Ler(resposta, fpPosIni, fpPosFim, SeparadorDecimal(), fpEstado);
}

void TVornBALClass::RegistrarLog(const QByteArray& Texto, bool Traduzir) {
    EscreverLog(fpArqLOG, Texto, Traduzir);
}

void TVornBALClass::RegistrarSolicitacao(const QByteArray& pedido) {
    if (fpArqLOG.isEmpty()) return; // spares the clock when nothing is logged
    RegistrarLog(" - " + Bytes(HoraLog()) + " TX -> " + pedido, true);
}

void TVornBALClass::RegistrarResposta(const QByteArray& resposta, bool semEspacoInicial) {
    if (fpArqLOG.isEmpty()) return;
    RegistrarLog((semEspacoInicial ? "- " : " - ") + Bytes(HoraLog()) + " RX <- " + resposta, true);
}

void TVornBALClass::RegistrarResultado(const QByteArray& texto, const QByteArray& protocolo,
                                       bool comProtocolo) {
    if (fpArqLOG.isEmpty()) return;
    QByteArray linha = "              UltimoPesoLido: " + Bytes(FormatarPesoLog(fpUltimoPesoLido)) +
                       fpFicha.SeparadorResultado + texto;
    if (comProtocolo) linha += " - Protocolo: " + protocolo;
    RegistrarLog(linha, true);
}

void TVornBALClass::EnviarSolicitacao(const QByteArray& pedido, bool limparAntes) {
    RegistrarSolicitacao(pedido);
    // Whatever the scale sent before the request is stale: the next read must see
    // only the answer.
    if (limparAntes) fpDevice->Limpar();
    fpDevice->EnviaString(pedido);
}

void TVornBALClass::Pausar(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
