#pragma once
// What each system does for the file and parallel-port output of VornSaidaArquivo.h:
// the rules (names, pieces, activation) are written once in VornSaidaArquivo.cpp
// over these, which live in VornSaidaArquivoLinux.cpp and VornSaidaArquivoWindows.cpp.
#include <QByteArray>
#include <QString>

// How an output is opened for writing.
enum class TModoSaida {
    Acrescentar, // a file, created when missing, written at its end
    Dispositivo, // a device, which must exist
    Novo,        // a file that must not exist yet
    Esvaziar,    // a file, emptied (created when missing)
};

// The system's device of the parallel port LPTn (n >= 1).
QString CaminhoParalela(int n);

// An output open for writing, closed on every way out.  Opening refuses what may not
// be written (NaoEArquivo) and raises ErroES for the system's failures.
class TSaidaAberta {
public:
    TSaidaAberta(const QString& Porta, const QString& caminho, bool dispositivo, TModoSaida modo);
    ~TSaidaAberta();
    TSaidaAberta(const TSaidaAberta&) = delete;
    TSaidaAberta& operator=(const TSaidaAberta&) = delete;

    // Writes all `n` bytes: 0, or the system's error code.
    int Escrever(const char* dados, qsizetype n);
    // Closes the output: 0, or the system's error code.
    int Fechar();

private:
    qintptr fSaida;
};

// Makes way for a new file under the port's name: a regular file there is removed
// (read-only too); anything else is refused untouched.  True when the name is free
// now, false when the file stays (it is then emptied in place).
bool LiberarNome(const QString& Porta, const QString& caminho);

[[noreturn]] void ErroES(int erro, const QString& caminho);
// The refusal of what stands under a file's name: "um FIFO", "uma pasta"...
[[noreturn]] void NaoEArquivo(const QString& Porta, const QString& natureza);
