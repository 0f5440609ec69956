#!/usr/bin/env python3
"""Checks the direction of every `#include "..."` in the tree, and that the
cutting core names no engine type.

The layers, from the bottom up:
  the cutting core (every file of cutting/core/, and the sources of
  scindra_cutting_core as cutting/core/CMakeLists.txt lists them) includes
  itself, engine/math and engine/log only, and names no type that the rest
  of engine/ or cutting/cutter/ declares (not even forward-declared: comments
  and strings aside, such a name in a core file is an error);
  engine/ and cutting/ include no game folder and nothing of app/ or
  examples/;
  a module of engine/ includes only the engine modules its target links
  (directly or through the modules it links), as engine/*/CMakeLists.txt
  declare them;
  the game folders include the engine, cutting and each other in the order
  services <- ui <- stage, slicing: services includes no ui, stage or
  slicing; ui no stage or slicing; stage no slicing; slicing no stage and no
  ui except ui/Variables.h and ui/ScreenState.h.
examples/ (demo code) includes the engine, cutting and no game folder;
meshio/ (the mesh file library) includes only itself, the cutting core,
engine/math and engine/log;
tests/, bench/ and app/ may include anything.

Prints one line per violation (file:line: rule) and exits non-zero if there
is any. Run from anywhere: paths are taken relative to the repository root
(or to the tree given as the only argument).
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOURCE_SUFFIXES = (".h", ".hpp", ".inl", ".cpp", ".cc", ".c")
CHECKED_TOPS = ("engine", "cutting", "meshio", "services", "ui", "stage", "slicing", "examples")
GAME = ("services", "ui", "stage", "slicing")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')

# Folders each game folder must not include.
GAME_FORBIDDEN = {
    "services": ("ui", "stage", "slicing"),
    "ui": ("stage", "slicing"),
    "stage": ("slicing",),
    "slicing": ("stage", "ui"),
}
# Headers a game folder may include although their folder is above it.
GAME_ALLOWED = {
    "slicing": ("ui/Variables.h", "ui/ScreenState.h"),
}

# Includes that break a rule for a reason: (including file prefix, included
# file) -> reason. A prefix ending in "/" matches every file below it.
KNOWN_EXCEPTIONS = {}


def tracked_sources():
    """Every source file below the checked folders, relative to ROOT."""
    for top in CHECKED_TOPS:
        base = os.path.join(ROOT, top)
        for folder, dirs, files in os.walk(base):
            dirs[:] = sorted(d for d in dirs if not d.startswith("."))
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(folder, name), ROOT).replace(os.sep, "/")


def includes(path):
    """(line number, included path relative to ROOT) of each quoted include."""
    with open(os.path.join(ROOT, path), encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            name = m.group(1)
            beside = os.path.normpath(os.path.join(os.path.dirname(path), name)).replace(os.sep, "/")
            # Includes are written from the repository root; one that names a
            # file beside the including file is resolved from there.
            if os.path.exists(os.path.join(ROOT, beside)) and not os.path.exists(os.path.join(ROOT, name)):
                name = beside
            yield number, name


def cutting_core_sources():
    """The .cpp files of scindra_cutting_core, as cutting/core/CMakeLists.txt lists them."""
    with open(os.path.join(ROOT, "cutting", "core", "CMakeLists.txt"), encoding="utf-8") as f:
        text = re.sub(r"#[^\n]*", "", f.read())
    m = re.search(r"scindra_module\(\s*scindra_cutting_core\s+SOURCES(.*?)(?:LINKS|PRIVATE_LINKS|\))", text, re.S)
    if not m:
        sys.exit("check-layers: scindra_cutting_core not found in cutting/core/CMakeLists.txt")
    return ["cutting/core/" + s for s in m.group(1).split()]


def cutting_core_files():
    """Every file of cutting/core/, the core's sources wherever they are, and
    the cutting/core/ headers they reach. (A cutting/ header outside core/
    stays out: a core file including one breaks the rule at that include.)"""
    core = set()
    pending = cutting_core_sources() + list(sources_below("cutting/core"))
    for source in list(pending):
        header = source[: -len(".cpp")] + ".h"
        if source.endswith(".cpp") and os.path.exists(os.path.join(ROOT, header)):
            pending.append(header)
    while pending:
        path = pending.pop()
        if path in core or not os.path.exists(os.path.join(ROOT, path)):
            continue
        core.add(path)
        for _, name in includes(path):
            if name.startswith("cutting/core/") and name not in core:
                pending.append(name)
    return core


# A top-level `class Name`, `struct Name` or `enum [class] Name` of a header.
TYPE_DECLARATION = re.compile(r"^(?:class|struct|enum class|enum)\s+(\w+)\b(?!::)(\s*;)?", re.M)
# Any type or alias a file defines, nested ones included (a forward
# declaration defines nothing).
ANY_DECLARATION = re.compile(r"\b(?:class|struct|enum class|enum|using)\s+(\w+)\b(?!\s*;)")
# A word not written as a member (.x, ->x) or as a name of std.
WORD = re.compile(r"(?<![\w.])(?<!->)(?<!std::)([A-Za-z_]\w*)")
COMMENT_OR_STRING = re.compile(r"//[^\n]*|/\*.*?\*/|\"(?:\\.|[^\"\\\n])*\"|'(?:\\.|[^'\\\n])*'", re.S)


def read(path):
    with open(os.path.join(ROOT, path), encoding="utf-8", errors="replace") as f:
        return f.read()


def sources_below(*folders):
    for folder in folders:
        for path in tracked_sources():
            if path.startswith(folder + "/"):
                yield path


def engine_type_names():
    """Type name -> the header that declares it, for the types of engine/
    (but math and log) and of cutting/cutter/, less the names that math, log
    or the core declare themselves."""
    names, forward = {}, {}
    for path in sources_below("engine", "cutting/cutter"):
        if path.startswith(("engine/math/", "engine/log/")) or not path.endswith((".h", ".hpp", ".inl")):
            continue
        for name, declared_only in TYPE_DECLARATION.findall(read(path)):
            (forward if declared_only else names).setdefault(name, path)
    for name, path in forward.items():
        names.setdefault(name, path)  # named where it is defined, if it is
    for path in sources_below("engine/math", "engine/log", "cutting/core"):
        for name in ANY_DECLARATION.findall(read(path)):
            names.pop(name, None)
    return names


def engine_names_in(path, names):
    """(line number, name, declaring header) of each engine type `path` names."""
    text = COMMENT_OR_STRING.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), read(path))
    for number, line in enumerate(text.split("\n"), 1):
        if line.lstrip().startswith("#"):
            continue
        for name in sorted(set(WORD.findall(line)) & names.keys()):
            yield number, name, names[name]


def module_calls(cmake_file):
    """(target, [scindra_* targets it links]) of each scindra_module() call."""
    with open(os.path.join(ROOT, cmake_file), encoding="utf-8") as f:
        text = re.sub(r"#[^\n]*", "", f.read())
    for m in re.finditer(r"scindra_module\(\s*(\w+)(.*?)\)", text, re.S):
        yield m.group(1), [w for w in m.group(2).split() if w.startswith("scindra_") and not w.startswith("${")]


def engine_module_reach():
    """engine folder -> the engine folders its targets link, itself included."""
    folder_of = {}
    links = {}
    engine = os.path.join(ROOT, "engine")
    for name in sorted(os.listdir(engine)):
        cmake_file = "engine/%s/CMakeLists.txt" % name
        if not os.path.exists(os.path.join(ROOT, cmake_file)):
            continue
        for target, linked in module_calls(cmake_file):
            folder_of[target] = name
            links[target] = linked
    reach = {}
    for target, folder in folder_of.items():
        seen, pending = set(), [target]
        while pending:
            t = pending.pop()
            if t in seen:
                continue
            seen.add(t)
            pending.extend(links.get(t, ()))
        reach.setdefault(folder, {folder}).update(folder_of[t] for t in seen if t in folder_of)
    return reach


def top(path):
    return path.split("/", 1)[0]


def known(path, name):
    for (who, what), _reason in KNOWN_EXCEPTIONS.items():
        if what == name and (path == who or (who.endswith("/") and path.startswith(who))):
            return True
    return False


def violations():
    core = cutting_core_files()
    reach = engine_module_reach()
    engine_types = engine_type_names()
    for path in sorted(core):
        for number, name, where in engine_names_in(path, engine_types):
            yield "%s:%d: names %s (%s): the cutting core names no engine type" % (path, number, name, where)
    for path in tracked_sources():
        here = top(path)
        for number, name in includes(path):
            there = top(name)
            if there not in CHECKED_TOPS + ("app", "tests", "bench"):
                continue  # a library's header, or one beside the file
            rule = None
            if path in core and not (name in core or name.startswith(("engine/math/", "engine/log/"))):
                rule = "the cutting core includes only itself, engine/math and engine/log"
            elif here == "meshio" and not (
                there == "meshio" or name in core or name.startswith(("engine/math/", "engine/log/"))
            ):
                rule = "meshio/ includes only itself, the cutting core, engine/math and engine/log"
            elif here in ("engine", "cutting") and there in GAME + ("app", "tests", "bench"):
                rule = "engine/ and cutting/ include no game folder, app/, tests/ or bench/"
            elif here in GAME and there in ("app", "tests", "bench"):
                rule = "game folders include no app/, tests/ or bench/"
            elif here in ("engine", "cutting") + GAME and there == "examples":
                rule = "engine/, cutting/ and the game folders include no examples/"
            elif here == "examples" and there in GAME + ("app", "tests", "bench"):
                rule = "examples/ includes no game folder, app/, tests/ or bench/"
            elif here in GAME and there in GAME_FORBIDDEN[here] and name not in GAME_ALLOWED.get(here, ()):
                rule = "%s/ includes no %s" % (here, ", ".join(f + "/" for f in GAME_FORBIDDEN[here]))
            elif here == "engine" and there == "engine" and name.count("/") >= 2:
                mine, theirs = path.split("/")[1], name.split("/")[1]
                if mine in reach and theirs not in reach[mine]:
                    rule = "engine/%s/ includes only the engine modules scindra_%s links" % (mine, mine)
            if rule and not known(path, name):
                yield "%s:%d: includes %s: %s" % (path, number, name, rule)


def main():
    global ROOT
    if len(sys.argv) > 2:
        sys.exit("usage: check-layers.py [tree]")
    if len(sys.argv) == 2:
        ROOT = os.path.abspath(sys.argv[1])
    found = list(violations())
    for line in found:
        print(line)
    if found:
        print("check-layers: %d violation(s) of the layers" % len(found), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
