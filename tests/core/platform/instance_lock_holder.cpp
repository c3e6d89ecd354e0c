// Another running copy, for the single-instance test: claims the folder given as its argument,
// prints "locked" (or what happened instead), and prints "activated" on every request to bring
// its window forward, until it is killed.

#include "core/platform/single_instance.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <documents folder>\n", argv[0]);
        return 2;
    }
    SingleInstance instance(QString::fromLocal8Bit(argv[1]));
    const bool locked = instance.claim() == SingleInstance::Claim::Acquired;
    std::puts(locked ? "locked" : "refused");
    std::fflush(stdout);
    if (!locked)
        return 1;
    QObject::connect(&instance, &SingleInstance::activationRequested, [] {
        std::puts("activated");
        std::fflush(stdout);
    });
    return app.exec();
}
