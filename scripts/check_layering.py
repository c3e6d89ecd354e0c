#!/usr/bin/env python3
"""Checks that the C++ sources under src/ include only what their layer may use.

    scripts/check_layering.py [--root DIR]    check DIR/src (default: the repository)
    scripts/check_layering.py --self-test     prove the check on a small fixture tree

Who may use whom (a quoted include names a file by its path under src/):

    features/<f>/presentation -> features/<f>/*, core/*, other features' data and domain
    features/<f>/data         -> features/<f>/{data,domain}, core/{database,format,input,network,
                                 pdf,platform} and files directly in core/, other features' domain
    features/<f>/domain       -> features/<f>/domain, core/{format,input} and files directly in core/
    app/, main.cpp            -> everything
    core/*                    -> core/* only

QML files are held to the same arrows through their imports of the application's modules:
core's QML imports only "Velmora.Widgets"; a feature's QML imports "Velmora.Widgets", its own module
("Velmora.PromissoryNotes" for features/promissory_notes) and "Velmora" (the registry), never another
feature's module: screens open one another by name.

An include without a folder ("foo.h") is the file beside the includer when there is one, otherwise
the one file of that name anywhere under src/, so a private include path cannot hide a dependency.
Prints every offending line as path:line: text (reason) and exits 1 when there is any.
"""

import os
import re
import sys
import tempfile

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".cxx")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
QML_IMPORT = re.compile(r'^\s*import\s+(Velmora(?:\.[A-Za-z]+)*)\b')

# The core folders the data layer of a feature may use; files directly in core/ (errors.h) count as
# shared by every layer.
DATA_CORE = {"database", "format", "input", "network", "pdf", "platform"}
DOMAIN_CORE = {"format", "input"}


def layer_of(path):
    """(kind, feature, part) of a path relative to src/, e.g. ("features", "quotes", "data")."""
    parts = path.split("/")
    if parts[0] == "core":
        return ("core", None, parts[1] if len(parts) > 2 else "")
    if parts[0] == "features" and len(parts) >= 3:
        part = parts[2] if len(parts) > 3 else ""
        return ("features", parts[1], part)
    if parts[0] == "app":
        return ("app", None, "")
    return ("other", None, "")


def forbidden(source, target):
    """Why `source` may not include `target` (both relative to src/), or None when it may."""
    kind, feature, part = layer_of(source)
    t_kind, t_feature, t_part = layer_of(target)
    if kind in ("app", "other"):
        return None
    if kind == "core":
        if t_kind == "core":
            return None
        return "core includes %s" % ("app/" if t_kind == "app" else "features/" if t_kind == "features" else target)
    # A feature.
    if t_kind == "app":
        return "a feature includes app/"
    if t_kind == "other":
        return None
    own = t_kind == "features" and t_feature == feature
    if part == "presentation":
        if t_kind == "core" or own:
            return None
        if t_part in ("data", "domain"):
            return None
        return "presentation includes another feature's %s" % (t_part or "files")
    if part == "data":
        if own:
            return None if t_part in ("data", "domain") else "data includes its feature's %s" % t_part
        if t_kind == "core":
            return None if t_part in DATA_CORE or t_part == "" else "data includes core/%s" % t_part
        if t_part == "domain":
            return None
        return "data includes another feature's %s" % (t_part or "files")
    if part == "domain":
        if own:
            return None if t_part == "domain" else "domain includes its feature's %s" % t_part
        if t_kind == "core":
            return None if t_part in DOMAIN_CORE or t_part == "" else "domain includes core/%s" % t_part
        return "domain includes another feature's %s" % (t_part or "files")
    # Files directly in features/<f>/ are held to the presentation rule, the loosest of a feature.
    if t_kind == "core" or own or t_part in ("data", "domain"):
        return None
    return "a feature includes another feature's %s" % (t_part or "files")


def module_of(feature):
    """The QML module of a feature's folder: promissory_notes -> Velmora.PromissoryNotes."""
    return "Velmora." + "".join(word.capitalize() for word in feature.split("_"))


def forbidden_import(source, module):
    """Why the QML file `source` (relative to src/) may not import `module`, or None when it may."""
    kind, feature, _ = layer_of(source)
    if kind in ("app", "other") or module == "Velmora.Widgets":
        return None
    if kind == "core":
        return "core's QML imports %s" % module
    if module in ("Velmora", module_of(feature)):
        return None
    return "a feature's QML imports another feature's module"


def qml_files(src):
    for folder, dirs, files in os.walk(src):
        dirs.sort()
        for name in sorted(files):
            if name.endswith(".qml"):
                yield os.path.relpath(os.path.join(folder, name), src).replace(os.sep, "/")


def sources(src):
    for folder, dirs, files in os.walk(src):
        dirs.sort()
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.relpath(os.path.join(folder, name), src).replace(os.sep, "/")


def check(src):
    """The offending lines under `src`, as "path:line: text (reason)"."""
    files = list(sources(src))
    by_name = {}
    for path in files:
        by_name.setdefault(path.rsplit("/", 1)[-1], []).append(path)
    known = set(files)
    offences = []
    for path in files:
        folder = path.rsplit("/", 1)[0] if "/" in path else ""
        with open(os.path.join(src, path), encoding="utf-8", errors="replace") as handle:
            for number, text in enumerate(handle, 1):
                match = INCLUDE.match(text)
                if not match:
                    continue
                name = match.group(1)
                beside = os.path.normpath(os.path.join(folder, name)).replace(os.sep, "/")
                if beside in known:
                    target = beside
                elif name in known:
                    target = name
                elif "/" not in name and len(by_name.get(name, [])) == 1:
                    target = by_name[name][0]
                else:
                    continue  # not one of ours (a generated or third-party header)
                reason = forbidden(path, target)
                if reason:
                    offences.append("src/%s:%d: %s (%s)" % (path, number, text.strip(), reason))
    for path in qml_files(src):
        with open(os.path.join(src, path), encoding="utf-8", errors="replace") as handle:
            for number, text in enumerate(handle, 1):
                match = QML_IMPORT.match(text)
                reason = forbidden_import(path, match.group(1)) if match else None
                if reason:
                    offences.append("src/%s:%d: %s (%s)" % (path, number, text.strip(), reason))
    return offences


def self_test():
    fixture = {
        "core/errors.h": "",
        "core/pdf/kit.h": '#include "core/errors.h"\n#include "core/format/money.h"\n',
        "core/format/money.h": "",
        "core/widgets/preview.cpp": '#include "app/registry.h"\n#include "features/quotes/data/pdf.h"\n'
                                    '#include <QObject>\n#include "generated_moc.h"\n',
        "core/widgets/hidden.cpp": '#include "registry.h"\n',
        "app/registry.h": '#include "features/quotes/presentation/page.h"\n',
        "main.cpp": '#include "app/registry.h"\n',
        "features/quotes/domain/draft.h": '#include "core/format/money.h"\n#include "core/pdf/kit.h"\n'
                                          '#include "features/clients/domain/client.h"\n',
        "features/quotes/data/pdf.h": '#include "core/pdf/kit.h"\n#include "features/quotes/domain/draft.h"\n'
                                      '#include "features/clients/domain/client.h"\n'
                                      '#include "features/clients/data/repository.h"\n'
                                      '#include "core/widgets/preview.h"\n'
                                      '#include "features/quotes/presentation/page.h"\n',
        "features/quotes/presentation/page.h": '#include "features/quotes/data/pdf.h"\n'
                                               '#include "features/clients/data/repository.h"\n'
                                               '#include "features/clients/domain/client.h"\n'
                                               '#include "features/clients/presentation/card.h"\n'
                                               '#include "core/widgets/preview.h"\n#include "../data/pdf.h"\n',
        "features/clients/domain/client.h": "",
        "features/clients/data/repository.h": '#include "client.h"\n',
        "features/clients/presentation/card.h": '#include "repository.h"\n',
        "core/widgets/preview.h": "",
        "core/widgets/Frame.qml": "import QtQuick\nimport Velmora.Widgets\nimport Velmora\n",
        "app/Window.qml": "import Velmora\nimport Velmora.Quotes\n",
        "features/promissory_notes/presentation/NotesPage.qml": "import Velmora\nimport Velmora.Widgets\n"
                                                                 "import Velmora.PromissoryNotes\n"
                                                                 "import Velmora.Clients\n",
    }
    expected = {
        "src/core/widgets/preview.cpp:1",  # core -> app
        "src/core/widgets/preview.cpp:2",  # core -> features
        "src/core/widgets/hidden.cpp:1",  # core -> app through a bare name
        "src/features/quotes/domain/draft.h:2",  # domain -> core/pdf
        "src/features/quotes/domain/draft.h:3",  # domain -> another feature's domain
        "src/features/quotes/data/pdf.h:4",  # data -> another feature's data
        "src/features/quotes/data/pdf.h:5",  # data -> core/widgets
        "src/features/quotes/data/pdf.h:6",  # data -> its own presentation
        "src/features/quotes/presentation/page.h:4",  # presentation -> another feature's presentation
        "src/core/widgets/Frame.qml:3",  # core's QML -> the application's module
        "src/features/promissory_notes/presentation/NotesPage.qml:4",  # QML -> another feature's module
    }
    with tempfile.TemporaryDirectory() as root:
        for path, text in fixture.items():
            full = os.path.join(root, "src", path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as handle:
                handle.write(text)
        found = {line.split(": ", 1)[0] for line in check(os.path.join(root, "src"))}
    if found != expected:
        print("layering self-test FAILED")
        for line in sorted(expected - found):
            print("  missed:   " + line)
        for line in sorted(found - expected):
            print("  spurious: " + line)
        return 1
    print("layering self-test passed (%d offences found in the fixture, none spurious)" % len(expected))
    return 0


def main(argv):
    if "--self-test" in argv:
        return self_test()
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    if "--root" in argv:
        root = argv[argv.index("--root") + 1]
    offences = check(os.path.join(root, "src"))
    for line in offences:
        print(line)
    print("layering check: %d forbidden include(s) or import(s)" % len(offences))
    return 1 if offences else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
