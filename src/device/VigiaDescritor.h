#pragma once
// The watch of a port that is a descriptor or a socket the event loop can watch
// itself (serial on Linux, TCP on both systems).
#include "VornVigia.h"

#include <QtGlobal>

#include <functional>
#include <memory>

std::unique_ptr<TVornVigia> VigiarDescritor(qintptr descritor, std::function<void()> aviso);
