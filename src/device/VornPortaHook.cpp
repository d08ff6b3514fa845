#include "VornPortaHook.h"

#include "VornHook.h"

void TPortaHook::Enviar(const QByteArray& dados) {
    EnviarPorHook(fP.HookEnviaString, dados);
}

QByteArray TPortaHook::Ler(int tempo, int NumBytes, const QByteArray&) {
    return LerPorHook(fP.HookLeString, tempo, NumBytes);
}

uint8_t TPortaHook::LerByte(int tempo) {
    return LerBytePorHook(fP.HookLeString, tempo);
}

QByteArray TPortaHook::Receber(int tempo) {
    return LerPorHook(fP.HookLeString, tempo, 0);
}
