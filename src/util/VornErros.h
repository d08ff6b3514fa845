#pragma once
// Exceptions of the system.  EVornErro is the general exception that carries the
// system's own Portuguese message (UTF-8); the port layers raise their own classes
// with a numeric code and a description.
#include <QString>
#include <stdexcept>

class EVornErro : public std::runtime_error {
public:
    explicit EVornErro(const QString& mensagem) : std::runtime_error(mensagem.toStdString()) {}
    QString Mensagem() const { return QString::fromUtf8(what()); }
};

// A port layer's failure: `ErrorCode` and `ErrorMessage`, formatted into what().
class EPortaErro : public std::runtime_error {
public:
    EPortaErro(const char* formato, int codigo, const QString& descricao)
        : std::runtime_error(QString::fromLatin1(formato).arg(codigo).arg(descricao).toStdString()),
          ErrorCode(codigo), ErrorMessage(descricao) {}
    const int ErrorCode;
    const QString ErrorMessage;
};

// Serial layer: "Communication error %d: %s".
class ESynaSerError : public EPortaErro {
public:
    ESynaSerError(int codigo, const QString& descricao)
        : EPortaErro("Communication error %1: %2", codigo, descricao) {}
};

// Socket layer: "Synapse TCP/IP Socket error %d: %s".
class ESynapseError : public EPortaErro {
public:
    ESynapseError(int codigo, const QString& descricao)
        : EPortaErro("Synapse TCP/IP Socket error %1: %2", codigo, descricao) {}
};

// The message of any exception, as the window and the log show it.
inline QString MensagemDe(const std::exception& e) {
    return QString::fromUtf8(e.what());
}
