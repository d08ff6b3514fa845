#pragma once
// What a failed call of the C interface reports: a code of vornbalc.h and the text
// VornBAL_Mensagem gives.  Exceptions are translated here and nowhere else, so that
// none ever leaves the library.
#include <QString>

#include <exception>
#include <stdexcept>
#include <string>

// A call the interface refuses as made (VORNBAL_ERRO_ARGUMENTO): a NULL where a value is
// needed, a model that does not exist, a call from where it cannot be made.
class EArgumentoC : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

struct TVornCFalha {
    int Codigo;
    std::string Mensagem; // UTF-8
};

// The failure `excecao` is, on the component whose port is `porta`: the port layer's
// errors with the port, the cause and the remedy; the component's own message as it
// stands; EArgumentoC as a refused argument; anything else as an internal failure.
TVornCFalha FalhaDe(const std::exception_ptr& excecao, const QString& porta);

// The calling thread's text for failures that have no valid handle to keep it.
std::string& MensagemDaThread();
// Keeps `falha`'s text for the thread and gives its code.
int FalharNaThread(const TVornCFalha& falha);
