#pragma once
// A reading written in C alone, so that vornbalc.h is compiled as C as well.
#ifdef __cplusplus
extern "C" {
#endif

/* Reads the Toledo scale on `porta` once: the weight, or the error code with its
 * message in `mensagem`. */
int LerToledoEmC(const char* porta, double* peso, char* mensagem, int tamanho);

#ifdef __cplusplus
}
#endif
