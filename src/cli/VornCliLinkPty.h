#pragma once
// `vornbal simulate --link`: a stable name for the simulator's pseudo-terminal.
#include <QString>

// A link at `caminho` to `alvo`, replacing an old link (never anything else) in one
// step, so a reader of the name never finds it missing while it moves.  Raises
// std::runtime_error "--link: ..." with the reason.
void CriarLinkPty(const QString& caminho, const QString& alvo);
// Removes the link when it still points to this simulator's pty.
void RemoverLinkPty(const QString& caminho, const QString& alvo);
