#pragma once
// TVornPublicadorMqtt: the hub's scales on an MQTT broker.  It attaches to the hub as
// the live clients do: every change of a scale's reading or state goes to the broker,
// and on every (re)connection the present is read from the hub.  TVornMqtt does the
// publishing and keeps the connection in a thread of its own, so nothing the broker or
// the resolver does delays the hub, the HTTP side or the scales; its lines go to the
// service log.
#include "VornMqtt.h"

#include <QHash>
#include <QString>

class TVornCentral;

class TVornPublicadorMqtt {
public:
    TVornPublicadorMqtt(TVornCentral& central, TVornMqttConfig config);

    // Sets up the client (settings that cannot work raise EVornErro here) and starts
    // connecting; returns at once.
    void Iniciar() { fMqtt.Iniciar(); }

private:
    TVornMqtt fMqtt;
    // Each scale's flag as last published on a change: the hub says every new reason a
    // scale stays offline for, and the flag is published once, not again with each.
    QHash<QString, bool> fOnline;
};
