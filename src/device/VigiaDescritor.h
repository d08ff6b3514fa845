#pragma once
// The watch of a port that is a descriptor the event loop can watch itself: serial and
// TCP on Linux, one socket notifier each.
#include "VornVigia.h"

#include <QtGlobal>

#include <functional>
#include <memory>

std::unique_ptr<TVornVigia> VigiarDescritor(qintptr descritor, std::function<void()> aviso);
