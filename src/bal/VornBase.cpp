/*
 * Passes the owner to QObject as parent, so deleting it deletes the component.
 */
#include "VornBase.h"

TVornComponent::TVornComponent(QObject* AOwner) : QObject(AOwner) {}
