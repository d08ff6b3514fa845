#include "VornPorta.h"

#include "BlockReader.h"

QByteArray TVornPorta::Ler(int tempo, int NumBytes, const QByteArray& Terminador) {
    TBlockReader* camada = Leitor();
    if (!camada) return QByteArray();
    if (NumBytes > 0) return camada->RecvBufferStr(NumBytes, tempo);
    if (!Terminador.isEmpty()) return camada->RecvTerminated(tempo, Terminador);
    return camada->RecvPacket(tempo);
}

uint8_t TVornPorta::LerByte(int tempo) {
    TBlockReader* camada = Leitor();
    return camada ? camada->RecvByte(tempo) : 0;
}

QByteArray TVornPorta::Receber(int tempo) {
    TBlockReader* camada = Leitor();
    return camada ? camada->Receber(tempo) : QByteArray();
}
