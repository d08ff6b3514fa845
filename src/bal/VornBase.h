#pragma once
// Base of the system's components: owner-based lifetime and names come from QObject.
#include <QObject>

enum TVornAboutInfo { VornAbout };

class TVornComponent : public QObject {
    Q_OBJECT
public:
    explicit TVornComponent(QObject* AOwner = nullptr);
    // Serves the designer only; never stored.
    TVornAboutInfo AboutVorn() const { return fsAbout; }

private:
    TVornAboutInfo fsAbout = VornAbout;
};
