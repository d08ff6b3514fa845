#pragma once
// The numbers every layer names from here: the weight codes a reading returns in
// place of a weight, and the control bytes that frame the scales' requests and
// replies.
namespace VornCodigo {
constexpr int Zero = 0;        // no weight on the scale, or no answer in time
constexpr int Instavel = -1;   // the weight is still moving
constexpr int Negativo = -2;   // below zero
constexpr int Erro = -9;       // no answer, or a reply that could not be read
constexpr int Sobrepeso = -10; // above the scale's capacity
} // namespace VornCodigo

namespace VornControle {
constexpr char NUL = 0x00;
constexpr char SOH = 0x01;
constexpr char STX = 0x02;
constexpr char ETX = 0x03;
constexpr char ENQ = 0x05;
constexpr char LF = 0x0A;
constexpr char CR = 0x0D;
} // namespace VornControle
