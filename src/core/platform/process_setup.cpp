#include "core/platform/process_setup.h"

#include <QByteArray>
#include <QtGlobal>

namespace ProcessSetup {

void initialise()
{
#ifdef Q_OS_LINUX
    // Qt calls tzset() for every local-time conversion; with TZ unset, glibc then reads the zone
    // file again each time, which makes reading dates of long lists several times slower. Naming
    // the system zone file explicitly lets glibc keep what it read.
    if (!qEnvironmentVariableIsSet("TZ"))
        qputenv("TZ", QByteArray(":/etc/localtime"));
#endif
}

} // namespace ProcessSetup
