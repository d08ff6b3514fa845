#pragma once
// A TCP port name read once for every command: "TCP:host[:port]" ("TCP" in any case),
// where the host runs up to the first colon and the port is at most five characters
// (9100 when none is given), or "TCP:[address][:port]" for an IPv6 address, whose
// colons would otherwise end the host.  An IPv6 address without its brackets has no
// sure reading ("TCP:::1:40117" could be host "" and port ":1:40"): every command
// refuses it.  What a command accepts on top (a port it can bind, one it must be
// given) is its own policy, checked on PortaEscrita.
#include <QString>

#include <optional>

struct TVornNomeTcp {
    QString Host;         // without the brackets
    QString PortaEscrita; // all after the host's colon; empty when none is given
    bool IPv6SemColchetes = false;

    // The port a connection uses: the first five characters written, or 9100.
    QString Porta() const;
    // PortaEscrita as a number from `minimo` to 65535, digits only; nothing otherwise.
    std::optional<int> NumeroDaPorta(int minimo) const;
};

// The parts of `nome`, a name of the TCP kind (it starts with "TCP:").
TVornNomeTcp LerNomeTcp(const QString& nome);

// Why `nome` is refused when its IPv6 address lacks the brackets, for the user:
// "'TCP:::1:40117' holds an IPv6 address without brackets: write it as TCP:[::1]:PORT".
QString RecusaIPv6SemColchetes(const QString& nome);
