#include "VornBALModelo.h"

#include "VornBALAFTS.h"
#include "VornBALClass.h"
#include "VornBALDigitron.h"
#include "VornBALFilizola.h"
#include "VornBALLibratek.h"
#include "VornBALLider.h"
#include "VornBALLucasTec.h"
#include "VornBALMagellan.h"
#include "VornBALMagna.h"
#include "VornBALMuller.h"
#include "VornBALRinnert.h"
#include "VornBALSaturno.h"
#include "VornBALToledo.h"
#include "VornBALToledo2090.h"
#include "VornBALToledo2180.h"
#include "VornBALUrano.h"
#include "VornBALUranoPOP.h"
#include "VornCodigos.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <utility>

namespace {
using VornTexto::CampoIlegivel;
using VornTexto::TPeso;

template <class T> std::unique_ptr<TVornBALClass> Criar(QObject* dono) {
    return std::make_unique<T>(dono);
}

// Most models read the reply and the separator alone.
template <TPeso (*F)(QByteArrayView, char)>
TPeso SoResposta(QByteArrayView resposta, int, int, char separador, TEstadoModelo&) {
    return F(resposta, separador);
}

TPeso Toledo(QByteArrayView resposta, int, int, char separador, TEstadoModelo& estado) {
    return InterpretarToledo(resposta, separador, estado);
}
TPeso Magellan(QByteArrayView resposta, int, int, char separador, TEstadoModelo& estado) {
    return InterpretarMagellan(resposta, separador, estado);
}
TPeso Generico(QByteArrayView resposta, int posIni, int posFim, char separador, TEstadoModelo&) {
    return InterpretarGenerico(resposta, posIni, posFim, separador);
}
// Libratek's read takes the status and the field itself; its class keeps the generic
// interpretation operation, which that read never uses.
TPeso Libratek(QByteArrayView resposta, int posIni, int posFim, char separador, TEstadoModelo&) {
    return InterpretarLibratek(resposta, posIni, posFim, separador);
}

// Most models' frames have a shape of their own, whatever field a user set.
template <bool (*F)(QByteArrayView)> bool SoQuadro(QByteArrayView resposta, int, int) {
    return F(resposta);
}
bool CampoDado(QByteArrayView, int posIni, int posFim) {
    return posIni != 0 || posFim != 0;
}
// Any line of a reading of several: its mark and its weight field decide.
bool QualquerLinha(QByteArrayView, int, int) {
    return true;
}

constexpr char ETX[] = {VornControle::ETX, 0};
constexpr char STX[] = {VornControle::STX, 0};
constexpr char EtxOuQuebra[] = {VornControle::ETX, VornControle::CR, VornControle::LF, 0};
constexpr char EtxOuCR[] = {VornControle::ETX, VornControle::CR, 0};
constexpr char Quebra[] = "\r\n";
constexpr const char* VirgulaResposta = " , Resposta: ";

// One row per value of TVornBALModelo, in ordinal order.
const std::array<TFichaModelo, QuantidadeModelos> Tabela = {{
    // The generic model reads the field it is told, and waits for a stable weight.
    {.Nome = "balNenhum",
     .ModeloStr = "Generica",
     .Ler = Generico,
     .Criar = Criar<TVornBALClass>,
     .Formato = CampoDado,
     .RepetirEnquantoInstavel = true},
    {.Nome = "balFilizola",
     .ModeloStr = "Filizola",
     .Ler = SoResposta<InterpretarFilizola>,
     .Criar = Criar<TVornBALFilizola>,
     .Formato = SoQuadro<FormatoFilizola>,
     .Fins = ETX,
     .RepetirEnquantoInstavel = true},
    {.Nome = "balToledo",
     .ModeloStr = "Toledo",
     .Ler = Toledo,
     .Criar = Criar<TVornBALToledo>,
     .Formato = SoQuadro<FormatoToledo>,
     .Fins = EtxOuCR},
    // A packet holds several lines and nothing in it marks its end.
    {.Nome = "balToledo2090",
     .ModeloStr = "Toledo 2090",
     .LimparAntes = false,
     .Ler = SoResposta<InterpretarToledo2090>,
     .Criar = Criar<TVornBALToledo2090>,
     .Formato = SoQuadro<FormatoToledo2090>,
     .Maximo = 9999.999,
     .AbaixoDeZero = true},
    // The first two lines only settle the scale; the last three must agree.
    {.Nome = "balToledo2180",
     .ModeloStr = "Toledo 2180",
     .Ler = SoResposta<InterpretarToledo2180>,
     .Criar = Criar<TVornBALToledo2180>,
     .Formato = QualquerLinha,
     .Fins = "\r",
     .Casas = 1,
     .Maximo = 99999.9,
     .Linhas = {5, 3, MarcaToledo2180}},
    {.Nome = "balUrano",
     .ModeloStr = "Urano",
     .Ler = SoResposta<InterpretarUrano>,
     .Criar = Criar<TVornBALUrano>,
     .Formato = SoQuadro<FormatoUrano>,
     .Fins = Quebra,
     .Maximo = 99999.999,
     .RepetirEnquantoInstavel = true},
    // The first line may be the tail of an older reading; it takes no part.
    {.Nome = "balLucasTec",
     .ModeloStr = "LucasTec",
     .Ler = SoResposta<InterpretarLucasTec>,
     .Criar = Criar<TVornBALLucasTec>,
     .Formato = QualquerLinha,
     .Fins = "\r",
     .Maximo = 99999.999,
     .Linhas = {4, 3, MarcaLucasTec},
     .SeparadorResultado = VirgulaResposta,
     .MensagemComoResposta = true},
    {.Nome = "balMagna",
     .ModeloStr = "Magna",
     .Pedido = "P",
     .Ler = SoResposta<InterpretarMagna>,
     .Criar = Criar<TVornBALMagna>,
     .Formato = SoQuadro<FormatoMagna>,
     .Fins = "\n",
     .Maximo = 99999.999},
    {.Nome = "balDigitron",
     .ModeloStr = "Digitron",
     .Ler = SoResposta<InterpretarDigitron>,
     .Criar = Criar<TVornBALDigitron>,
     .Formato = SoQuadro<FormatoDigitron>,
     .Fins = EtxOuQuebra,
     .AbaixoDeZero = true},
    {.Nome = "balMagellan",
     .ModeloStr = "Magellan",
     .Pedido = "W",
     .Ler = Magellan,
     .Criar = Criar<TVornBALMagellan>,
     .Formato = SoQuadro<FormatoMagellan>,
     .Fins = EtxOuCR},
    // Both Urano classes report the same model name; this scale needs 600 ms to answer.
    {.Nome = "balUranoPOP",
     .ModeloStr = "Urano",
     .Ler = SoResposta<InterpretarUranoPOP>,
     .Criar = Criar<TVornBALUranoPOP>,
     .Formato = SoQuadro<FormatoUranoPOP>,
     .Fins = Quebra,
     .Maximo = 99.999,
     .PausaMs = 600},
    // A frame ends with the STX after its status letter; no reply line is written.
    {.Nome = "balLider",
     .ModeloStr = "Lider",
     .SoEscuta = true,
     .Ler = SoResposta<InterpretarLider>,
     .Criar = Criar<TVornBALLider>,
     .Formato = SoQuadro<FormatoLider>,
     .Fins = STX,
     .RepetirEnquantoInstavel = true,
     .LinhaResposta = TLinhaResposta::Nenhuma,
     .SeparadorResultado = VirgulaResposta},
    {.Nome = "balRinnert",
     .ModeloStr = "Rinnert",
     .Ler = SoResposta<InterpretarRinnert>,
     .Criar = Criar<TVornBALRinnert>,
     .Formato = SoQuadro<FormatoRinnert>,
     .Fins = EtxOuQuebra,
     .RepetirEnquantoInstavel = true},
    {.Nome = "balMuller",
     .ModeloStr = "Muller",
     .Ler = SoResposta<InterpretarMuller>,
     .Criar = Criar<TVornBALMuller>,
     .Formato = SoQuadro<FormatoMuller>,
     .Fins = EtxOuQuebra,
     .Maximo = 99.999,
     .RepetirEnquantoInstavel = true},
    {.Nome = "balSaturno",
     .ModeloStr = "Saturno",
     .Ler = SoResposta<InterpretarSaturno>,
     .Criar = Criar<TVornBALSaturno>,
     .Formato = SoQuadro<FormatoSaturno>,
     .Fins = Quebra},
    {.Nome = "balAFTS",
     .ModeloStr = "AFTS",
     .Ler = SoResposta<InterpretarAFTS>,
     .Criar = Criar<TVornBALAFTS>,
     .Formato = SoQuadro<FormatoAFTS>,
     .Fins = EtxOuQuebra},
    {.Nome = "balGenerica",
     .ModeloStr = "Generica",
     .Ler = Generico,
     .Criar = Criar<TVornBALClass>,
     .Formato = CampoDado,
     .RepetirEnquantoInstavel = true},
    {.Nome = "balLibratek",
     .ModeloStr = "Libratek",
     .SoEscuta = true,
     .PosIni = 7,
     .PosFim = 9,
     .Ler = Libratek,
     .Criar = Criar<TVornBALLibratek>,
     .Formato = SoQuadro<FormatoLibratek>,
     .Fins = Quebra,
     .Casas = 4,
     .Maximo = 999.9999,
     .AbaixoDeZero = true,
     .LinhaResposta = TLinhaResposta::SemEspacoInicial,
     .SeparadorResultado = VirgulaResposta},
}};

bool NaTabela(TVornBALModelo modelo) {
    return int(modelo) >= 0 && int(modelo) < QuantidadeModelos;
}
} // namespace

double TLinhasLeitura::Peso(std::span<const double> pesos) const {
    if (pesos.empty() || int(pesos.size()) < Concordantes) return VornCodigo::Instavel;
    const auto ultimas = pesos.last(Concordantes);
    return std::all_of(ultimas.begin(), ultimas.end(), [&](double p) { return p == pesos.back(); })
               ? pesos.back()
               : double(VornCodigo::Instavel);
}

const TFichaModelo& FichaModelo(TVornBALModelo modelo) {
    return Tabela[NaTabela(modelo) ? int(modelo) : int(balGenerica)];
}

QString NomeModelo(TVornBALModelo modelo) {
    return NaTabela(modelo) ? QString::fromLatin1(Tabela[modelo].Nome) : QString();
}

namespace {
// The model whose name, folded, is `nome`.
std::optional<TVornBALModelo> ModeloDeNome(QByteArrayView nome) {
    for (int i = 0; i < QuantidadeModelos; ++i)
        if (VornTexto::IgualSemCaixa(nome, Tabela[i].Nome)) return TVornBALModelo(i);
    return std::nullopt;
}
} // namespace

std::optional<TVornBALModelo> ModeloDoNome(const QString& texto) {
    // No name holds a character outside ASCII, so one that turns into '?' matches none.
    const QByteArray t = texto.trimmed().toLatin1();
    if (t.isEmpty()) return std::nullopt;
    if (std::all_of(t.begin(), t.end(), VornTexto::Digito)) {
        int ordinal = 0;
        for (const char c : t) {
            ordinal = ordinal * 10 + (c - '0');
            if (ordinal >= QuantidadeModelos) return std::nullopt;
        }
        return TVornBALModelo(ordinal);
    }
    return ModeloDeNome(t);
}

QString ModeloDesconhecido(const QString& texto, QStringView lista) {
    // The short name people say (Toledo) is the enumeration's name without its prefix.
    if (const auto curto = ModeloDeNome("bal" + texto.trimmed().toLatin1()))
        return QStringLiteral("unknown model '%1' (did you mean %2?)").arg(texto, NomeModelo(*curto));
    return QStringLiteral("unknown model '%1' (see: %2)").arg(texto, lista);
}

QByteArray TFichaModelo::PedidoDeLeitura() const {
    return SoEscuta ? QByteArray() : Pedido.toByteArray();
}

namespace {
constexpr qsizetype MaiorQuadro = 4096;

bool SoQuebras(QByteArrayView v) {
    return std::all_of(v.begin(), v.end(),
                       [](char c) { return c == VornControle::CR || c == VornControle::LF; });
}
} // namespace

template <class F> TPeso TFichaModelo::LerPorLinha(QByteArrayView resposta, F ler) const {
    if (Linhas.Quantas == 0) return ler(resposta);
    QVarLengthArray<double, 8> pesos;
    QVarLengthArray<bool, 8> lidos;
    qsizetype inicio = 0;
    for (qsizetype cr; (cr = resposta.indexOf(VornControle::CR, inicio)) >= 0; inicio = cr + 1) {
        const TPeso peso = ler(resposta.sliced(inicio, cr - inicio));
        if (peso.Falha) return peso;
        lidos.append(peso.Lido);
        pesos.append(peso.Valor);
    }
    // Only line breaks may follow a reading's last line, and only the lines that must
    // agree give the weight: a line before them (one that only settles the scale, the
    // tail of an older reading) may be anything.
    const bool lido = pesos.size() == Linhas.Quantas && SoQuebras(resposta.sliced(inicio)) &&
                      std::all_of(lidos.end() - Linhas.Concordantes, lidos.end(), [](bool l) { return l; });
    return {Linhas.Peso({pesos.constData(), size_t(pesos.size())}), nullptr, lido};
}

std::optional<double> TFichaModelo::Reconhecer(QByteArrayView resposta, int posIni, int posFim,
                                               char separador) const {
    TEstadoModelo estado;
    const TPeso peso = LerPorLinha(resposta, [&](QByteArrayView quadro) {
        return Formato(quadro, posIni, posFim) ? Ler(quadro, posIni, posFim, separador, estado)
                                               : CampoIlegivel;
    });
    if (peso.Falha || !peso.Lido) return std::nullopt;
    return peso.Valor;
}

QList<QByteArray> TFichaModelo::SepararQuadros(QByteArray& recebido) const {
    QList<QByteArray> quadros;
    if (!Fins) {
        if (!recebido.isEmpty()) quadros << std::exchange(recebido, QByteArray());
        return quadros;
    }
    const QByteArrayView fins(Fins);
    const int partes = std::max(Linhas.Quantas, 1);
    qsizetype inicio = 0;
    for (;;) {
        while (inicio < recebido.size() && SoQuebras(recebido.sliced(inicio, 1)))
            ++inicio;
        qsizetype fim = inicio;
        for (int parte = 0; parte < partes && fim >= 0; ++parte) {
            while (fim < recebido.size() && !fins.contains(recebido[fim]))
                ++fim;
            fim = fim < recebido.size() ? fim + 1 : -1;
        }
        if (fim < 0) {
            // Bytes that never end a frame are no frame either: past the longest a
            // terminated read takes, they are one reading of noise, not a growing wait.
            if (recebido.size() - inicio > MaiorQuadro) {
                quadros << recebido.sliced(inicio);
                inicio = recebido.size();
            }
            break;
        }
        while (fim < recebido.size() && SoQuebras(recebido.sliced(fim, 1)))
            ++fim;
        quadros << recebido.sliced(inicio, fim - inicio);
        inicio = fim;
    }
    recebido.remove(0, inicio);
    return quadros;
}

std::unique_ptr<TVornBALClass> CriarModelo(TVornBALModelo modelo, QObject* AOwner) {
    return FichaModelo(modelo).Criar(AOwner);
}
