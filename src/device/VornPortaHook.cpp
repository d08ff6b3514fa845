#include "VornPortaHook.h"

#include "VornDevice.h"
#include "VornHook.h"

void TPortaHook::Enviar(const QByteArray& dados) {
    EnviarPorHook(fDevice.HookEnviaString, dados);
}

QByteArray TPortaHook::Ler(int tempo, int NumBytes, const QByteArray&) {
    return LerPorHook(fDevice.HookLeString, tempo, NumBytes);
}

uint8_t TPortaHook::LerByte(int tempo) {
    return LerBytePorHook(fDevice.HookLeString, tempo);
}

QByteArray TPortaHook::Receber(int tempo) {
    return LerPorHook(fDevice.HookLeString, tempo, 0);
}
