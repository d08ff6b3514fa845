/* A host that forgets VornBAL_Liberar: it reads the Toledo scale on the port given,
 * leaves that handle active and monitoring and a second one idle, and returns from
 * main.  It must end at once with its own exit code, 0.
 *   SaiComHandleAberto PORT */
#include "vornbalc.h"

#include <stdio.h>

int main(int argc, char** argv) {
    VornBALBalanca* ativa = VornBAL_Criar();
    VornBALBalanca* parada = VornBAL_Criar();
    double peso = 0;
    char mensagem[512] = "";
    if (argc != 2 || ativa == NULL || parada == NULL) return 2;
    if (VornBAL_SetModeloNome(ativa, "balToledo") != VORNBAL_OK ||
        VornBAL_SetPorta(ativa, argv[1]) != VORNBAL_OK || VornBAL_Ativar(ativa) != VORNBAL_OK ||
        VornBAL_SetIntervalo(ativa, 20) != VORNBAL_OK ||
        VornBAL_SetMonitorarBalanca(ativa, 1) != VORNBAL_OK ||
        VornBAL_LePeso(ativa, 2000, &peso) != VORNBAL_OK) {
        VornBAL_Mensagem(ativa, mensagem, (int)sizeof mensagem);
        fprintf(stderr, "%s\n", mensagem);
        return 1;
    }
    printf("%.3f\n", peso);
    fflush(stdout);
    return 0;
}
