#include "VornCliPrograma.h"

#include "VornCliApoio.h"
#include "VornCliApoioPlataforma.h"

#include "VornErros.h"
#include "VornUtil.h"

#include <QCoreApplication>

#include <atomic>
#include <clocale>

namespace {

// An error escaping an event handler (a port that fails while monitoring) ends the
// event loop with its message instead of ending the program without one.
class TAplicacaoCli : public QCoreApplication {
public:
    using QCoreApplication::QCoreApplication;
    bool notify(QObject* receptor, QEvent* evento) override {
        try {
            return QCoreApplication::notify(receptor, evento);
        } catch (const std::exception& e) {
            EscreverErro(MensagemDe(e));
            exit(SaidaErro);
            return false;
        }
    }
};

// A log that cannot be written loses its lines without stopping the reading; the
// user hears of it once.
void AvisarFalhaLog(const QString& arquivo, const QString& motivo) {
    static std::atomic<bool> avisado{false};
    if (!avisado.exchange(true))
        EscreverErro(QStringLiteral("warning: cannot write the log %1: %2").arg(arquivo, motivo));
}

} // namespace

int ExecutarComando(int argc, char** argv, const QString& nome, TComandoCli comando) {
    SobreviverAoLeitorQueSai();
    TAplicacaoCli app(argc, argv);
    DefinirAvisoFalhaLog(AvisarFalhaLog);
    // Qt takes the user's locale for the C library; numbers printed or parsed by it
    // stay in the C form.
    std::setlocale(LC_NUMERIC, "C");
    try {
        const int saida = comando(app.arguments().mid(2));
        ConcluirSaida();
        return saida;
    } catch (const EUso& e) {
        EscreverErro(QString::fromUtf8(e.what()) + QStringLiteral(" (see: vornbal %1 --help)").arg(nome));
        return SaidaUso;
    } catch (const std::exception& e) {
        EscreverErro(MensagemDe(e));
        return SaidaErro;
    }
}
