#pragma once
// TVornEstadoBalanca: where a scale of the service stands.  Its worker starts in
// Aguardando and leaves it at its first attempt to open the port, for Online (the port
// is open) or Offline (it could not be opened, or failed since); from then on it only
// moves between those two, reopening while offline.  Aguardando lets the front ends
// say nothing of a scale not tried yet rather than call it gone.
enum class TVornEstadoBalanca { Aguardando, Online, Offline };
