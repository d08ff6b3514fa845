#include "VornFalhaPorta.h"

#include "VornErros.h"
#include "VornRemedioPorta.h"

#include <algorithm>

namespace {

// "crw-rw----", as ls shows a mode.
QString ModoComoLs(uint modo) {
    QString texto = (modo & 0170000u) == 0020000u   ? QStringLiteral("c")
                    : (modo & 0170000u) == 0040000u ? QStringLiteral("d")
                                                    : QStringLiteral("-");
    const char* const letras = "rwx";
    for (int bit = 8; bit >= 0; --bit)
        texto += (modo & (1u << bit)) ? QLatin1Char(letras[(8 - bit) % 3]) : QLatin1Char('-');
    return texto;
}

QString Remedio(int codigo, const QString& porta, const QString& caminho, TVornQuemAbre quem) {
    if (!PortaInexistente(codigo)) return RemedioPorta(codigo, caminho);
    if (quem == TVornQuemAbre::Servico) return AguardandoPorta(caminho);
    return caminho == porta
               ? QStringLiteral("%1 does not exist; `vornbal ports` lists the serial ports present")
                     .arg(caminho)
               : QStringLiteral("%1 means %2 here, which does not exist; `vornbal ports` lists the serial "
                                "ports present")
                     .arg(porta, caminho);
}
} // namespace

QString RemedioDePermissao(const QString& caminho, const TVornNoPorta& no, const TVornUsuarioPorta& usuario) {
    const auto temGrupo = [&](uint gid) {
        return std::any_of(usuario.Grupos.begin(), usuario.Grupos.end(),
                           [gid](const auto& g) { return g.first == gid; });
    };
    const QString dialout = QStringLiteral("dialout");
    const bool emDialout = std::any_of(usuario.Grupos.begin(), usuario.Grupos.end(),
                                       [&](const auto& g) { return g.second == dialout; });
    const auto precisaDoGrupo = [&](const QString& grupo) {
        return QStringLiteral(
                   "sudo usermod -aG %1 %2 (then restart the program, whose groups are set when it "
                   "starts)")
            .arg(grupo, usuario.Nome);
    };
    if (no.NomeGrupo.isEmpty()) // the node could not be looked at
        return emDialout ? QString()
                         : QStringLiteral("user %1 needs group dialout to open it: %2")
                               .arg(usuario.Nome, precisaDoGrupo(dialout));
    const QString descricao =
        QStringLiteral("%1 is %2 %3 %4").arg(caminho, ModoComoLs(no.Modo), no.NomeDono, no.NomeGrupo);
    const bool dono = usuario.Uid == no.Dono;
    const bool noGrupo = temGrupo(no.Grupo);
    const uint rw = dono ? 0600u : noGrupo ? 0060u : 0006u;
    if ((no.Modo & rw) == rw)
        return descricao +
               QStringLiteral(", which lets user %1 in: something else refuses it (an AppArmor or "
                              "SELinux rule, a container's device rules)")
                   .arg(usuario.Nome);
    if (!dono && (no.Modo & 0060u) == 0060u)
        return QStringLiteral("user %1 needs group %2 to open it (%3): %4")
            .arg(usuario.Nome, no.NomeGrupo, descricao, precisaDoGrupo(no.NomeGrupo));
    // The mode is the cause: neither the user nor any group of its may read and write.
    QString remedio =
        descricao +
        QStringLiteral(", so user %1 may not read and write it: give it group dialout and mode 0660 "
                       "(udev's own rules do so for serial adapters: sudo udevadm trigger %2; for "
                       "this node: sudo chgrp dialout %2 && sudo chmod 0660 %2)")
            .arg(usuario.Nome, caminho);
    if (!emDialout) remedio += QStringLiteral(", and ") + precisaDoGrupo(dialout);
    return remedio;
}

QString ExplicarFalhaPorta(const QString& porta, const std::exception& falha, TVornQuemAbre quem) {
    const auto* erroPorta = dynamic_cast<const ESynaSerError*>(&falha);
    const QString caminho = erroPorta ? CaminhoMostrado(porta) : porta;
    QString frase = porta + QStringLiteral(": ") + MensagemDe(falha);
    const QString remedio = erroPorta ? Remedio(erroPorta->ErrorCode, porta, caminho, quem) : QString();
    if (!remedio.isEmpty()) frase += QStringLiteral("; ") + remedio;
    return frase;
}

QString AguardandoPorta(const QString& porta) {
    return QStringLiteral("waiting for %1 to appear").arg(porta);
}
