#include "LeituraEmC.h"

#include "vornbalc.h"

#include <stddef.h>

int LerToledoEmC(const char* porta, double* peso, char* mensagem, int tamanho) {
    VornBALBalanca* balanca = VornBAL_Criar();
    int resultado;
    if (balanca == NULL) {
        VornBAL_Mensagem(NULL, mensagem, tamanho);
        return VORNBAL_ERRO_INTERNO;
    }
    resultado = VornBAL_SetModeloNome(balanca, "balToledo");
    if (resultado == VORNBAL_OK) resultado = VornBAL_SetPorta(balanca, porta);
    if (resultado == VORNBAL_OK) resultado = VornBAL_LePeso(balanca, 2000, peso);
    if (resultado != VORNBAL_OK) VornBAL_Mensagem(balanca, mensagem, tamanho);
    VornBAL_Liberar(balanca);
    return resultado;
}
