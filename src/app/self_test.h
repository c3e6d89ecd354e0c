#pragma once

#include <QString>
#include <functional>

// `velmora --self-test`: tells a support person whether this installation can run, without
// touching the user's files. In a new temporary folder it opens a database (a copy of the user's,
// when there is one), runs the migrations and the integrity check, loads the document fonts and
// Qt's Portuguese texts, and builds the main window's QML up to the home screen. Needs the
// application object set up by VelmoraApplication::configure().
namespace SelfTest {

// Runs the steps in order and stops at the first failure. Each step writes one line through
// `print`. Returns the process exit code: 0 when every step passed, 1 otherwise.
int run(const std::function<void(const QString &line)> &print);

} // namespace SelfTest
