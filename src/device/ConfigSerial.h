#pragma once
// The line settings of the serial layer, as each system's mapping takes them
// (ConfigTermios.h on Linux, ConfigDCB.h on Windows).
struct TConfigSerial {
    int Baud = 9600;
    int Data = 8;
    char Paridade = 'N'; // N, O, E, M, S (lower case accepted); anything else is N
    int Stop = 0;        // 0 one, 1 one and a half, 2 two stop bits
    bool SoftFlow = false;
    bool HardFlow = false;
};
