// The yardstick of the start-up benchmark (bench/partida.py): the smallest Qt program
// the tool could be, an application object built and nothing done with it.
#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return 0;
}
