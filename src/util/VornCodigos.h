#pragma once
// The weight codes: values a reading returns in place of a weight.  Every layer that
// tells a code from a weight names them from here.
namespace VornCodigo {
constexpr int Zero = 0;        // no weight on the scale, or no answer in time
constexpr int Instavel = -1;   // the weight is still moving
constexpr int Negativo = -2;   // below zero
constexpr int Erro = -9;       // no answer, or a reply that could not be read
constexpr int Sobrepeso = -10; // above the scale's capacity
} // namespace VornCodigo
