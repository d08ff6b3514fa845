#pragma once
// TVornBALClass: the protocol object behind the scale component.  It is the generic
// model itself (request ENQ, weight field at PosIni/PosFim) and the base of every
// model class, which overrides the virtual steps it changes.
#include "VornBALModelo.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <optional>

class TVornDevice;

// The generic interpretation as a pure function (bytes in, weight out): the field
// at PosIni/PosFim; fails when it is empty.
VornTexto::TPeso InterpretarGenerico(QByteArrayView resposta, int posIni, int posFim, char separador);

class TVornBALClass {
public:
    // The owner must be the scale component (TVornBAL); anything else raises
    // "Essa Classe deve ser instanciada por TVornBAL".  The model's name, request and
    // own positions come from its row of the model table.
    explicit TVornBALClass(QObject* AOwner, TVornBALModelo modelo = balGenerica);
    virtual ~TVornBALClass();
    TVornBALClass(const TVornBALClass&) = delete;
    TVornBALClass& operator=(const TVornBALClass&) = delete;

    QString ModeloStr() const { return fpModeloStr; }
    bool Ativo() const { return fpAtivo; }
    void SetAtivo(bool valor) { valor ? Ativar() : Desativar(); }
    QString ArqLOG() const { return fpArqLOG; }
    void SetArqLOG(const QString& valor) { fpArqLOG = valor; }
    int PosIni() const { return fpPosIni; }
    void SetPosIni(int valor) { fpPosIni = valor; }
    int PosFim() const { return fpPosFim; }
    void SetPosFim(int valor) { fpPosFim = valor; }
    QByteArray UltimaResposta() const { return fpUltimaResposta; }
    // The bytes of the last reading: UltimaResposta, or for a model that reads
    // several lines, all the lines read, each with its CR.
    QByteArray RespostaDaLeitura() const {
        return fpFicha.Linhas.Quantas > 0 ? fpLinhasLidas : fpUltimaResposta;
    }
    double UltimoPesoLido() const { return fpUltimoPesoLido; }
    // The last reading's reply is one the model reads: judged by the read itself, with
    // the reply's frame shape and a weight field read (a failed read has none).
    bool Reconhecida() const { return fpReconhecida; }

    virtual void Ativar();
    virtual void Desativar();
    virtual void SolicitarPeso();
    virtual void LeSerial(int MillisecTimeOut);
    virtual double LePeso(int MillisecTimeOut);
    // The model's interpretation; raises EVornErro where it fails.
    virtual double InterpretarRepostaPeso(const QByteArray& aResposta);
    // A reading of bytes that came by other means (a stream already divided into
    // frames, or the lines of one reading): the model's own LeSerial with `quadro`
    // in place of the port, so it leaves UltimaResposta, UltimoPesoLido and the log
    // lines exactly as a read of the same bytes does; a failure reads -9.
    double LerQuadroChegado(const QByteArray& quadro);

protected:
    virtual double EsperarPesoEstavel(int MillisecTimeOut, bool ReenviarSolicitacao);

    // The interpretation without an exception, as a read uses it: the model's row
    // of the table with this object's positions and state.
    virtual VornTexto::TPeso PesoDaResposta(const QByteArray& resposta);

    void RegistrarLog(const QByteArray& Texto, bool Traduzir);

    // The log lines every model writes, with their variants.
    void RegistrarSolicitacao(const QByteArray& pedido); // " - hh:nn:ss:zzz TX -> " + bytes
    void RegistrarResposta(const QByteArray& resposta,
                           bool semEspacoInicial = false); // " - ..RX <- " / "- ..RX <- "
    // "              UltimoPesoLido: " + weight + the row's separator + text
    // [+ " - Protocolo: " + protocolo]
    void RegistrarResultado(const QByteArray& texto, const QByteArray& protocolo = QByteArray(),
                            bool comProtocolo = false);

    // The read of LeSerial without its result line: UltimoPesoLido and
    // UltimaResposta reset, then LerEInterpretar; any failure reads as -9 (with
    // the row's MensagemComoResposta, the failure's message stands where the reply would).
    void LerPacote(int MillisecTimeOut);

    // What a read takes from the device and the weight it gives: one packet and its
    // interpretation, or the lines its row asks for (LerLinhas).
    virtual double LerEInterpretar(int MillisecTimeOut);

    // One packet (the time-out, no byte count; `terminador` ends it when given) as
    // UltimaResposta, with its reply line.
    const QByteArray& LerResposta(int MillisecTimeOut, const QByteArray& terminador = QByteArray());

    // The row's lines ended by CR, each in turn UltimaResposta, logged and
    // interpreted: the last line's weight when the last ones the row names agree,
    // else -1.
    double LerLinhas(int MillisecTimeOut);

    // The reply has the shape of the model's frames (see TFormatoModelo).
    bool TemForma(const QByteArray& resposta) const;
    // Keeps, for Reconhecida, whether the reply just interpreted into `peso` is one
    // the model reads: `forma` (judged before the interpretation) and a field read.
    VornTexto::TPeso Julgar(bool forma, const VornTexto::TPeso& peso);

    // The next reply of LerQuadroChegado's frame: up to `terminador` (dropped), or all of
    // it without one.
    QByteArray TirarDoQuadro(const QByteArray& terminador);

    // Request line, purge, then the request bytes: the generic request with another byte.
    void EnviarSolicitacao(const QByteArray& pedido, bool limparAntes = true);

    // The protocol's own pauses (the row's, after a request).
    static void Pausar(int ms);

    const TFichaModelo& fpFicha; // what the model is: its row of the table
    TEstadoModelo fpEstado;      // what one reading leaves for the next (Toledo, Magellan)
    TVornDevice* fpDevice = nullptr;
    bool fpAtivo = false;
    QString fpModeloStr;
    double fpUltimoPesoLido = 0;
    bool fpReconhecida = false;
    QByteArray fpUltimaResposta;
    QByteArray fpLinhasLidas;           // the lines of the last reading of several
    std::optional<QByteArray> fpQuadro; // during LerQuadroChegado: what is left of its frame
    QString fpArqLOG;
    int fpPosIni = 0;
    int fpPosFim = 0;
};
