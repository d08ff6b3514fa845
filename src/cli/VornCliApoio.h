#pragma once
// What every command of the vornbal tool shares: option parsing with --help, the
// usage error (exit 2), model names, hex replies, the decimal separator, output
// lines and the stop signals.
#include "VornBALModelo.h"

#include <QByteArray>
#include <QCommandLineParser>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

// Exit codes of the tool, the same for every command.
enum TSaidaCli { SaidaOk = 0, SaidaErro = 1, SaidaUso = 2, SaidaPorta = 3, SaidaNadaEncontrado = 4 };
// The table of the codes as every --help shows it.
extern const char* const TabelaDeSaidas;

// A command line that cannot be carried out as written.
class EUso : public std::runtime_error {
public:
    explicit EUso(const QString& mensagem) : std::runtime_error(mensagem.toStdString()) {}
};

// Parses `argumentos` (the words after the command name) for `comando`.  With
// --help it prints the options, the positional syntax, `detalhes` and the table of
// exit codes, and returns
// false (the command then ends with exit 0).  Unknown options and missing values
// raise EUso.
bool AnalisarComando(QCommandLineParser& parser, const QString& comando, const QStringList& argumentos,
                     const QString& detalhes);

// Options several commands take, defined once: --model, --pos-ini and --pos-fim,
// --decimal-separator (whose meaning a command may word its own way).
QCommandLineOption OpcaoModelo();
QList<QCommandLineOption> OpcoesPosicoes();
QCommandLineOption
OpcaoSeparadorDecimal(const QString& descricao = QStringLiteral(
                          "The system's decimal separator for this run (default: the locale's)."));

// A command that takes no positional argument raises EUso for the first one given.
void SemArgumentos(const QCommandLineParser& parser);

// A model as ModeloDoNome reads it; raises EUso saying why another text is none.
TVornBALModelo LerModelo(const QString& texto);
// The --model option, which every command that takes it requires.
TVornBALModelo LerModeloObrigatorio(const QCommandLineParser& parser);
// Whether `modelo` sends its weight only when asked (a request in its row), so that
// monitoring it hears nothing unless the scale was set to send by itself.
bool RespondeAPedidos(TVornBALModelo modelo);
// "1 model", "3 models".
QString Contagem(qsizetype quantos, const QString& singular, const QString& plural);
// A warning on standard error for each word of the line settings `params` that the
// device does not know and will ignore ("unknown line setting 'PARTY'").
void AvisarChavesDesconhecidas(const QString& params);
// A whole number of at least `minimo`; `nome` names the option in the message.
int LerInteiro(const QString& texto, const QString& nome, int minimo);
// The value of option `nome` when given, else `padrao`.
int LerInteiroOpcional(const QCommandLineParser& parser, const QString& nome, int minimo, int padrao);
std::optional<int> LerInteiroSeDado(const QCommandLineParser& parser, const QString& nome, int minimo);

// A reply's bytes in hex, two digits per byte; blanks, tabs, ':' and '-' between
// bytes are ignored; an empty text is an empty reply.  Nothing for bad hex.
std::optional<QByteArray> LerHex(const QString& texto);

// --decimal-separator: one character, neither digit, sign nor blank, that becomes
// the system's decimal separator for the run.
void AplicarSeparadorDecimal(const QCommandLineParser& parser);

// A number as "%.15g" prints it in the C locale (1.25, -10, 0.00125).
QString NumeroC(double valor);

// Bytes on standard output, flushed at once for readers on a pipe.  A write that
// fails (a full disk, /dev/full) raises with the system's message.
void EscreverSaida(const QByteArray& bytes);
// One line on standard output (UTF-8), as EscreverSaida writes it.
void EscreverLinha(const QString& linha);
// The last check before a command reports success: everything written reached the
// output; raises like EscreverSaida.
void ConcluirSaida();
// "vornbal: " + mensagem on standard error.
void EscreverErro(const QString& mensagem);

// A request to stop calls `acao`, which must be async-signal-safe: SIGINT and SIGTERM
// on Linux; on Windows a console's Ctrl+C, Ctrl+Break or close (its handler runs on
// a thread of its own).
void AoPedirParada(void (*acao)());
// Runs `laco`, a command's own loop that ends once the action AoPedirParada was given
// has run, and raises what it raised.  On Linux it just runs (the signals reach the
// action); on Windows it runs on a thread of its own while the main thread watches its
// message queue, so that a WM_CLOSE posted to it (QProcess::terminate) calls the
// action as the console's Ctrl+C does.
void ExecutarAtePedirParada(const std::function<void()>& laco);
// Windows: a request to stop from elsewhere than the console (the service manager's
// stop), taken as the console's Ctrl+C; from any thread.
void PedirParadaDeFora();
// From now on a request to stop ends the Qt event loop with exit 0: on Linux the
// handler writes to a pipe the loop watches, the only safe way out of a signal
// handler; on Windows it queues the exit to the loop, and a WM_CLOSE posted to the
// main thread (QProcess::terminate) stops it as well.  The loop watches while the
// result lives.
std::unique_ptr<QObject> EncerrarLacoNosSinais();
